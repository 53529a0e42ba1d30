#include "generation/RandomSource.h"

#include "generation/CharacterTable.h"

#include <algorithm>
#include <stdexcept>

namespace korvel {

void RandomSource::DrawCharacters(std::string_view pool, std::span<char> out) {
    if (pool.empty() && !out.empty())
        throw std::invalid_argument("DrawCharacters: the character pool is empty");
    const auto n = static_cast<std::uint32_t>(pool.size());
    for (char& c : out)
        c = pool[Draw(n)];
}

std::size_t RandomSource::DrawEncoded(const CharacterTable& table, std::size_t count,
                                      std::span<char> out) {
    if (out.size() / table.MaxBytes() < count)
        throw std::invalid_argument("DrawEncoded: the output has no room for the characters");
    const auto n = static_cast<std::uint32_t>(table.Size());
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t position = Draw(n);
        std::copy_n(table.Unit(position), table.Length(position), out.data() + written);
        written += table.Length(position);
    }
    return written;
}

} // namespace korvel
