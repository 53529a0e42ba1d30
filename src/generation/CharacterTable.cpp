#include "generation/CharacterTable.h"

#include <algorithm>
#include <stdexcept>

namespace korvel {

CharacterTable::CharacterTable(std::string_view pool) : units_(kUnitBytes * pool.size()) {
    if (pool.empty())
        throw std::invalid_argument("CharacterTable: the character pool is empty");
    for (std::size_t i = 0; i < pool.size(); ++i)
        add(i, pool.substr(i, 1));
}

CharacterTable::CharacterTable(std::string_view pool,
                               const std::function<std::string(char)>& encode)
    : units_(kUnitBytes * pool.size()) {
    if (pool.empty())
        throw std::invalid_argument("CharacterTable: the character pool is empty");
    // A character may stand many times in a long pool: encode each byte value once.
    std::array<std::string, 256> encoded;
    std::array<bool, 256> done{};
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pool[i]);
        if (!done[byte]) {
            encoded[byte] = encode(pool[i]);
            done[byte] = true;
        }
        add(i, encoded[byte]);
    }
}

void CharacterTable::add(std::size_t position, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxUnitBytes)
        throw std::invalid_argument("CharacterTable: a character must take 1 to 3 bytes");
    char* const unit = units_.data() + kUnitBytes * position;
    std::copy(bytes.begin(), bytes.end(), unit);
    unit[kUnitBytes - 1] = static_cast<char>(bytes.size());
    maxBytes_ = std::max(maxBytes_, bytes.size());
    if (position < kPlaneSize) {
        for (std::size_t k = 0; k < bytes.size(); ++k)
            planes_[k][position] = static_cast<std::uint8_t>(bytes[k]);
    }
}

} // namespace korvel
