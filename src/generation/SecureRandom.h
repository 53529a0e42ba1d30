#pragma once

#include "RandomSource.h"

namespace korvel {

// The source the program uses: the operating system's cryptographically secure generator,
// uniform over 0..n-1 with no modulo bias.
class SecureRandom : public RandomSource {
public:
    SecureRandom();
    ~SecureRandom() override;
    void Reseed() override;
    std::uint32_t Draw(std::uint32_t n) override;
};

} // namespace korvel
