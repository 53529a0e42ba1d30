#pragma once

#include "generation/RandomSource.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace korvel {

// The clock-seeded linear congruential generator: reseeded from the UTC time of day in
// milliseconds, so a batch is one of only 86,400,000 sequences. That makes its passwords
// predictable, so it lives with the tests, for reproducible batches, and no program links it.
class ClockRandom : public RandomSource {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Reads the system clock.
    ClockRandom();
    // clock gives the current UTC time; only its time of day is used.
    explicit ClockRandom(Clock clock);

    // Seed = milliseconds since midnight UTC, 0..86399999.
    void reseed() override;
    // Seed = Seed * 0x08088405 + 1, then the upper half of Seed * n.
    std::uint32_t draw(std::uint32_t n) override;

    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t seed) { seed_ = seed; }

private:
    Clock clock_;
    std::uint32_t seed_ = 0;
};

} // namespace korvel
