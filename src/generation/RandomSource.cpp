#include "generation/RandomSource.h"

#include <stdexcept>

namespace korvel {

void RandomSource::DrawCharacters(std::string_view pool, std::span<char> out) {
    if (pool.empty() && !out.empty())
        throw std::invalid_argument("DrawCharacters: the character pool is empty");
    const auto n = static_cast<std::uint32_t>(pool.size());
    for (char& c : out)
        c = pool[Draw(n)];
}

} // namespace korvel
