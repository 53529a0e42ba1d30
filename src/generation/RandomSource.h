#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvel {

class CharacterTable;

// Where every character choice of a batch comes from.
class RandomSource {
public:
    RandomSource() = default;
    virtual ~RandomSource() = default;
    // Used only through a pointer or reference: a copy would slice off the source's state.
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // Called once at the start of each batch, before its first Draw.
    virtual void reseed() = 0;
    // A whole number in 0..n-1; 0 when n is 0.
    virtual std::uint32_t draw(std::uint32_t n) = 0;

    // Fills out with pool characters, one Draw(pool.size()) each, first to last. A source that
    // can fetch its randomness in bulk overrides this; the result must be what the same number
    // of single draws would give. pool must not be empty and must be shorter than 2^32.
    virtual void drawCharacters(std::string_view pool, std::span<char> out);

    // Draws count characters as DrawCharacters draws them from the table's pool, and writes each
    // one's bytes from the table; returns how many bytes it wrote. out must have room for
    // count * table.MaxBytes() bytes (std::invalid_argument otherwise), and the bytes past those
    // written may have changed. The table must have fewer than 2^32 positions.
    virtual std::size_t drawEncoded(const CharacterTable& table, std::size_t count,
                                    std::span<char> out);
};

} // namespace korvel
