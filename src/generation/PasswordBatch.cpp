#include "generation/PasswordBatch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>

namespace korvel {

std::string generateBatch(const Options& options, std::string_view pool, RandomSource& source) {
    if (pool.empty())
        throw std::invalid_argument("GenerateBatch: the character pool is empty");
    if (pool.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("GenerateBatch: the character pool is too long");

    source.reseed();
    const std::int32_t lines = options.passwordCount;
    if (lines <= 0)
        return {};

    // The whole text in one allocation: the largest batch is about 100 MB, and growing it
    // piecemeal would copy it several times and briefly need twice the memory.
    const auto length =
        static_cast<std::uint64_t>(std::max<std::int32_t>(options.passwordLength, 0));
    const std::uint64_t total =
        static_cast<std::uint64_t>(lines) * length + 2 * (static_cast<std::uint64_t>(lines) - 1);
    std::string text;
    if (total > text.max_size())
        throw std::length_error("GenerateBatch: the batch is too large");
    text.resize(static_cast<std::size_t>(total));

    char* at = text.data();
    for (std::int32_t line = 0; line < lines; ++line) {
        if (line > 0) {
            *at++ = '\r';
            *at++ = '\n';
        }
        // The length is read per password; with one snapshot it cannot change mid-batch.
        const auto characters =
            static_cast<std::size_t>(std::max<std::int32_t>(options.passwordLength, 0));
        source.drawCharacters(pool, std::span<char>(at, characters));
        at += characters;
    }
    return text;
}

} // namespace korvel
