#pragma once

#include "generation/SecureRandom.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

namespace korvel::test {

// The program's own source with its key stream replaced by a fixed-seed generator: the real
// draws (one byte per character, redrawn when it would favour some characters), the same
// bytes on every run, so a statistical test either always passes or always fails.
class SeededRandom : public SecureRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : bytes_(seed) {}

protected:
    std::size_t refill(std::span<std::uint8_t> buffer) override {
        for (std::uint8_t& b : buffer)
            b = static_cast<std::uint8_t>(bytes_() >> 56);
        return buffer.size();
    }

private:
    std::mt19937_64 bytes_;
};

} // namespace korvel::test
