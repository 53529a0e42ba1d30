#include "generation/RandomSource.h"

#include "generation/CharacterTable.h"

#include <algorithm>
#include <stdexcept>

namespace korvel {

void RandomSource::drawCharacters(std::string_view pool, std::span<char> out) {
    if (pool.empty() && !out.empty())
        throw std::invalid_argument("DrawCharacters: the character pool is empty");
    const auto n = static_cast<std::uint32_t>(pool.size());
    for (char& c : out)
        c = pool[draw(n)];
}

std::size_t RandomSource::drawEncoded(const CharacterTable& table, std::size_t count,
                                      std::span<char> out) {
    if (out.size() / table.maxBytes() < count)
        throw std::invalid_argument("DrawEncoded: the output has no room for the characters");
    const auto n = static_cast<std::uint32_t>(table.size());
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t position = draw(n);
        std::copy_n(table.unit(position), table.length(position), out.data() + written);
        written += table.length(position);
    }
    return written;
}

} // namespace korvel
