/*
 * Seeds a 32-bit linear congruential generator from the UTC time of day and draws numbers below a
 * bound from it. A clock passed to the constructor fixes what reseed reads, and setSeed fixes the
 * state directly; each draw then advances that state.
 */
#include "support/ClockRandom.h"

#include <utility>

namespace korvel {

ClockRandom::ClockRandom() : ClockRandom([] { return std::chrono::system_clock::now(); }) {}

ClockRandom::ClockRandom(Clock clock) : clock_(std::move(clock)) {}

void ClockRandom::reseed() {
    using namespace std::chrono;
    const system_clock::time_point now = clock_();
    // The time since UTC midnight, floored to milliseconds: 13:45:30.250 gives
    // ((13*60+45)*60+30)*1000+250 = 49,530,250.
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(now - floor<days>(now))};
    const auto hour = static_cast<std::uint32_t>(time.hours().count());
    const auto minute = static_cast<std::uint32_t>(time.minutes().count());
    const auto second = static_cast<std::uint32_t>(time.seconds().count());
    const auto millisecond = static_cast<std::uint32_t>(time.subseconds().count());
    seed_ = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

std::uint32_t ClockRandom::draw(std::uint32_t n) {
    // Unsigned arithmetic, so the step wraps modulo 2^32.
    seed_ = seed_ * 0x08088405u + 1u;
    // Scales the whole 32-bit state into 0..n-1 by the high half of a 64-bit product: state 2^31
    // with n = 10 gives 5, and n = 0 always gives 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

} // namespace korvel
