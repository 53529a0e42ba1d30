#pragma once

#include "generation/CharacterSelection.h"
#include "generation/CharacterTable.h"
#include "generation/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The source the program uses: a ChaCha20 key stream keyed afresh from the operating system's
// cryptographically secure generator at every Reseed (libsodium does both), uniform over 0..n-1
// with no modulo bias. Never seeded from the clock: a time-seeded generator makes passwords
// that an attacker can enumerate.
//
// A bound of at most 256 costs one random byte per draw, a larger one a 32-bit word; a value
// that would favour some results over others is rejected and redrawn (Lemire's method). Pools of
// up to 256 positions are drawn from in bulk by the selection path (CharacterSelection.h), by
// default the fastest this processor runs; every path gives the same characters.
class SecureRandom : public RandomSource {
public:
    // Throws std::runtime_error when libsodium cannot start, std::invalid_argument when the
    // processor cannot run the path.
    explicit SecureRandom(SelectionPath path = fastestSelectionPath());
    ~SecureRandom() override;
    SecureRandom(const SecureRandom&) = delete; // two copies would repeat one stream
    SecureRandom& operator=(const SecureRandom&) = delete;

    // A new 256-bit key from the system generator; unused bytes of the old stream are dropped.
    void reseed() override;
    std::uint32_t draw(std::uint32_t n) override;
    void drawCharacters(std::string_view pool, std::span<char> out) override;
    std::size_t drawEncoded(const CharacterTable& table, std::size_t count,
                            std::span<char> out) override;

    SelectionPath path() const { return path_; }

protected:
    // Fills the front of buffer with raw random bytes and returns how many (at least one).
    // Tests override it to script the bytes behind the draws; by default it is the next stretch
    // of the key stream. Bytes are consumed in order; a 32-bit word is four of them, low first.
    virtual std::size_t refill(std::span<std::uint8_t> buffer);

private:
    std::uint8_t nextByte();
    std::uint32_t nextWord();
    std::uint32_t drawSmall(std::uint32_t n);
    void refillBuffer();

    SelectionPath path_;
    std::array<std::uint8_t, 32> key_{};
    std::uint64_t nonce_ = 0;
    bool keyed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;   // bytes of buffer_ already consumed
    std::size_t filled_ = 0; // bytes of buffer_ that hold random data
    // DrawCharacters' table, kept while the pool stays the same: a batch draws every password
    // from one pool.
    std::string tablePool_;
    std::optional<CharacterTable> table_;
};

} // namespace korvel
