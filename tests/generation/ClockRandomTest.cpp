/*
 * Tests ClockRandom, whose reseed reads an injected clock and whose draws step a 32-bit state. The
 * reseed cases check that the seed becomes the UTC milliseconds since midnight, whatever the date
 * or the previous seed. The draw cases pin one state step and the scaled result for worked values.
 * Both sets of tests use setSeed and seed to set and read the state directly, so no real clock is
 * involved.
 */
#include "support/ClockRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace korvel {
namespace {

using namespace std::chrono;

// Builds an exact system_clock reading from a calendar date and a time of day, so each case states
// its clock value plainly.
system_clock::time_point at(year_month_day date, int h, int m, int s, int ms) {
    return sys_days{date} + hours{h} + minutes{m} + seconds{s} + milliseconds{ms};
}

struct ReseedCase {
    std::string name;
    friend void PrintTo(const ReseedCase& c, std::ostream* os) { *os << c.name; }
    system_clock::time_point reading;
    std::uint32_t seed;
};

class ClockRandomReseed : public testing::TestWithParam<ReseedCase> {};

// Only the UTC time of day counts: the date never reaches the seed.
TEST_P(ClockRandomReseed, SeedIsMillisecondsSinceUtcMidnight) {
    const ReseedCase& c = GetParam();
    ClockRandom source([&] { return c.reading; });
    source.setSeed(12345); // whatever the last batch left
    source.reseed();
    EXPECT_EQ(source.seed(), c.seed);
}

// Afternoon: 12 h = 43200000, 34 min = 2040000 and 56 s = 56000, plus 789 gives 45296789. The 1969
// case checks that a reading before the epoch still gives a positive time of day. The last case
// shows that microseconds are cut off, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Readings, ClockRandomReseed,
    testing::Values(
        ReseedCase{"Midnight", at(2026y / December / 13, 0, 0, 0, 0), 0},
        ReseedCase{"Afternoon", at(2026y / December / 13, 12, 34, 56, 789), 45296789},
        ReseedCase{"AfternoonOtherDate", at(2000y / February / 29, 12, 34, 56, 789), 45296789},
        ReseedCase{"AfternoonBefore1970", at(1969y / July / 20, 12, 34, 56, 789), 45296789},
        ReseedCase{"LastMillisecondOfDay", at(2026y / December / 31, 23, 59, 59, 999), 86399999},
        ReseedCase{"SubMillisecondIgnored",
                   at(2026y / December / 13, 0, 0, 1, 2) + microseconds{999}, 1002}),
    [](const auto& info) { return info.param.name; });

TEST(ClockRandom, SameClockReadingGivesSameSeed) {
    system_clock::time_point now = at(2026y / December / 13, 8, 0, 0, 5);
    ClockRandom source([&] { return now; });
    source.reseed();
    const std::uint32_t first = source.seed();
    source.draw(1000);
    source.reseed();
    EXPECT_EQ(source.seed(), first);
    // Draws between reseeds leave the next seed unchanged, and a reading one millisecond later
    // gives a seed exactly one higher.
    now += milliseconds{1};
    source.reseed();
    EXPECT_EQ(source.seed(), first + 1);
}

TEST(ClockRandom, StartsFromZero) {
    EXPECT_EQ(ClockRandom().seed(), 0u);
}

struct DrawCase {
    std::string name;
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
    std::uint32_t seedBefore;
    std::uint32_t bound;
    std::uint32_t seedAfter;
    std::uint32_t result;
};

class ClockRandomDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(ClockRandomDraw, AdvancesOneStepAndScalesByMultiplication) {
    const DrawCase& c = GetParam();
    ClockRandom source;
    source.setSeed(c.seedBefore);
    EXPECT_EQ(source.draw(c.bound), c.result);
    EXPECT_EQ(source.seed(), c.seedAfter);
}

// Each draw first steps the state as state × 134775813 + 1 mod 2^32, so 0 becomes 1 and 1 becomes
// 134775814. It then returns (new state × bound) >> 32: 134775814 × 1000 / 2^32 ≈ 31.4 gives 31.
// Bound 0xFFFFFFFF returns the new state less one, and bound 0 returns 0.
INSTANTIATE_TEST_SUITE_P(WorkedValues, ClockRandomDraw,
                         testing::Values(DrawCase{"FromZero", 0, 1000, 1, 0},
                                         DrawCase{"FromOne", 1, 1000, 134775814, 31},
                                         DrawCase{"ThirdStep", 134775814, 1000, 3698175007u, 861},
                                         DrawCase{"Thousand", 45296789, 1000, 2099557098, 488},
                                         DrawCase{"BoundOne", 45296789, 1, 2099557098, 0},
                                         DrawCase{"BoundZero", 45296789, 0, 2099557098, 0},
                                         DrawCase{"LargestBound", 45296789, 0xFFFFFFFFu, 2099557098,
                                                  2099557097}),
                         [](const auto& info) { return info.param.name; });

// The k-th draw uses the k-th state whatever bounds came before it.
TEST(ClockRandom, StateIgnoresBounds) {
    ClockRandom a;
    ClockRandom b;
    for (std::uint32_t bound : {0u, 1u, 7u})
        a.draw(bound);
    for (std::uint32_t bound : {1000u, 0xFFFFFFFFu, 2u})
        b.draw(bound);
    // Three steps from 0 go 0 → 1 → 134775814 → 3698175007, matching the ThirdStep case whichever
    // bounds were passed.
    EXPECT_EQ(a.seed(), 3698175007u);
    EXPECT_EQ(b.seed(), 3698175007u);
    EXPECT_EQ(a.draw(1000), b.draw(1000));
}

} // namespace
} // namespace korvel
