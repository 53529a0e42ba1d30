#pragma once

#include <cstdint>

namespace korvel {

// Where every character choice of a batch comes from.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Called once at the start of each batch, before its first Draw.
    virtual void Reseed() = 0;
    // A whole number in 0..n-1; 0 when n is 0.
    virtual std::uint32_t Draw(std::uint32_t n) = 0;
};

} // namespace korvel
