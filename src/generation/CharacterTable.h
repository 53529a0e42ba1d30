#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The pool as a draw writes it: for each position the bytes that stand for its character in the
// output. A code-page-1251 output writes each position's own byte; a UTF-8 output writes one to
// three bytes, picked straight from here, so that a batch needs no second pass to convert it.
class CharacterTable {
public:
    static constexpr std::size_t kMaxUnitBytes = 3;
    static constexpr std::size_t kUnitBytes = 4;
    // The vector paths look up at most this many positions.
    static constexpr std::size_t kPlaneSize = 256;

    // Each position writes its own byte. pool must not be empty.
    explicit CharacterTable(std::string_view pool);
    // Each position writes encode(its byte), one to kMaxUnitBytes bytes; anything else throws
    // std::invalid_argument, as does an empty pool.
    CharacterTable(std::string_view pool, const std::function<std::string(char)>& encode);

    std::size_t size() const { return units_.size() / kUnitBytes; }
    // The most bytes one position writes.
    std::size_t maxBytes() const { return maxBytes_; }

    // Every position's unit, four bytes apart: its bytes, then filler, and its length in the
    // fourth byte. A copy may take all four bytes and move on by the length, as long as the four
    // fit where it writes.
    const char* units() const { return units_.data(); }
    const char* unit(std::size_t i) const { return units() + kUnitBytes * i; }
    std::size_t length(std::size_t i) const {
        return static_cast<std::uint8_t>(unit(i)[kUnitBytes - 1]);
    }

    // Byte k (below kMaxUnitBytes) of each of the first kPlaneSize positions, 0 where a position
    // has fewer bytes or there is no such position.
    const std::array<std::uint8_t, kPlaneSize>& plane(std::size_t k) const { return planes_[k]; }

private:
    void add(std::size_t position, std::string_view bytes);

    std::vector<char> units_;
    std::array<std::array<std::uint8_t, kPlaneSize>, kMaxUnitBytes> planes_{};
    std::size_t maxBytes_ = 0;
};

} // namespace korvel
