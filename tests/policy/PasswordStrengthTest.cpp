#include "policy/PasswordStrength.h"

#include "generation/CharacterPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace korvel {
namespace {

Options choose(bool digits, bool lower, bool upper, bool ruLower, bool ruUpper,
               std::string other = {}) {
    Options options;
    options.set(CharacterGroup::Digits, digits);
    options.set(CharacterGroup::LatinLower, lower);
    options.set(CharacterGroup::LatinUpper, upper);
    options.set(CharacterGroup::RussianLower, ruLower);
    options.set(CharacterGroup::RussianUpper, ruUpper);
    options.useOther = !other.empty();
    options.otherSymbols = std::move(other);
    return options;
}

// One minimum per chosen group, in the pool's order; "every" puts 1 for each.
using Least = std::vector<std::uint32_t>;
const Least kNone{};
const Least kEvery{0xFFFFFFFF};

GroupMinimums minimumsOf(const Options& options, const Least& least) {
    const CharacterGroups groups(options);
    if (least == kEvery)
        return GroupMinimums(groups, Least(groups.count(), 1));
    return GroupMinimums(groups, least.empty() ? Least(groups.count(), 0) : least);
}

MinimumsOutcome lawOf(const Options& options, std::uint32_t length, const Least& least) {
    return outcomeOfMinimums(buildPool(options), length, minimumsOf(options, least));
}

struct Known {
    const char* name;
    Options options;
    std::uint32_t length;
    Least least;
    double bits; // worked out by hand
};

class KnownStrength : public testing::TestWithParam<Known> {};

TEST_P(KnownStrength, MatchesTheHandWorkedValue) {
    const Known& c = GetParam();
    EXPECT_NEAR(lawOf(c.options, c.length, c.least).bits, c.bits, 1e-9 * std::max(1.0, c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, KnownStrength,
    testing::Values(
        // 4 log2 10
        Known{"four_digits", choose(true, false, false, false, false), 4, kNone,
              13.287712379549449},
        // log2 126
        Known{"one_of_all_groups", choose(true, true, true, true, true), 1, kNone,
              6.977279923499917},
        // 7 weighs 2 of 11: log2 11 - (2/11) log2 2
        Known{"repeated_other", choose(true, false, false, false, false, "7"), 1, kNone,
              3.4594316186372973 - 2.0 / 11.0},
        // a digit and a Russian letter, either way round: log2 (2 * 10 * 32)
        Known{"every_group_two", choose(true, false, false, true, false), 2, kEvery,
              9.321928094887362},
        // log2 (42^6 - 32^6 - 10^6) = log2 4414289920
        Known{"every_group_six", choose(true, false, false, true, false), 6, kEvery,
              32.03953423947388},
        // with one group every password qualifies: 3 log2 10
        Known{"every_group_one_group", choose(true, false, false, false, false), 3, kEvery,
              9.965784284662087},
        // a million characters: 36^L - 26^L - 10^L is 36^L to far below a bit
        Known{"million_digits_every_group", choose(true, true, false, false, false), 1000000,
              kEvery, 1000000 * 5.169925001442312},
        // at least two digits of four: 36^4 - 26^4 - 4 * 10 * 26^3 = 519600
        Known{"two_digits_of_four", choose(true, true, false, false, false), 4, Least{2, 0},
              18.987041905222604},
        // at least 2 digits and 3 capitals of 6, lower case filling in: 3778840000 passwords
        Known{"two_minimums", choose(true, true, true, false, false), 6, Least{2, 0, 3},
              31.815296288674823},
        // a minimum of 100 digits in a million characters is met all but always
        Known{"million_with_a_hundred_digits", choose(true, true, false, false, false), 1000000,
              Least{100, 0}, 1000000 * 5.169925001442312},
        // as many digits as characters: only the ten digits, 3 log2 10
        Known{"minimum_equal_to_the_length", choose(true, true, false, false, false), 3,
              Least{3, 0}, 9.965784284662087}),
    [](const testing::TestParamInfo<Known>& info) { return std::string(info.param.name); });

// The law of the written passwords itself, summed over every pool-position sequence: independent
// of the formula, feasible for short passwords.
MinimumsOutcome bruteForce(const Options& options, std::uint32_t length, const Least& least) {
    const std::string pool = buildPool(options);
    const GroupMinimums minimums = minimumsOf(options, least);
    std::map<std::string, double> weight;
    double drawn = 0;
    std::vector<std::size_t> at(length, 0);
    for (;;) {
        std::string password;
        for (const std::size_t i : at)
            password.push_back(pool[i]);
        drawn += 1;
        if (minimums.metBy(password))
            weight[password] += 1;
        std::size_t k = 0;
        while (k < length && ++at[k] == pool.size())
            at[k++] = 0;
        if (k == length)
            break;
    }
    double total = 0;
    for (const auto& [password, w] : weight)
        total += w;
    double bits = 0;
    for (const auto& [password, w] : weight)
        bits -= w / total * std::log2(w / total);
    return {total / drawn, bits};
}

struct Compared {
    Options options;
    Least least;
    std::uint32_t length;
};

TEST(PasswordStrength, EqualsTheLawOfTheAcceptedPasswordsWithRepeatsAndOverlaps) {
    const Compared cases[] = {
        {choose(true, false, false, false, false, "77@"), kNone, 3}, // a repeat that is a digit
        {choose(true, false, false, false, false, "77@"), kEvery, 1},
        {choose(true, false, false, false, false, "77@"), kEvery, 3},
        {choose(false, false, true, false, true, "A\xC0!!"), kEvery, 3}, // in both groups
        {choose(true, false, false, true, false, "\xE0\xE0\xE0"), kEvery, 2},
        // the other symbols sharing characters with a group, both with minimums above one:
        // "7" counts for both, "xx" weighs twice
        {choose(true, false, false, false, false, "7xx"), Least{2, 2}, 3},
        {choose(true, false, false, false, false, "7xx"), Least{1, 3}, 4},
        {choose(true, false, false, false, false, "7xx"), Least{3, 1}, 4},
        {choose(true, false, false, false, false, "0123"), Least{2, 3}, 3},
        // the shared group overlapping two groups, minimums on three
        {choose(true, false, true, false, false, "1A@@"), Least{2, 1, 2}, 3},
        {choose(true, false, true, false, false, "1A@@"), Least{0, 2, 3}, 3},
        // disjoint groups
        {choose(true, false, true, false, false, "@#"), Least{2, 0, 1}, 3},
        {choose(true, false, false, false, true), Least{3, 0}, 4},
    };
    for (const Compared& c : cases) {
        const MinimumsOutcome expected = bruteForce(c.options, c.length, c.least);
        const MinimumsOutcome law = lawOf(c.options, c.length, c.least);
        EXPECT_NEAR(law.bits, expected.bits, 1e-9)
            << c.options.otherSymbols << " length " << c.length;
        EXPECT_NEAR(static_cast<double>(law.accepted), expected.accepted, 1e-12 * expected.accepted)
            << c.options.otherSymbols << " length " << c.length;
    }
}

// What refusing a request rests on: the share of drawn passwords that pass, exactly, also where
// it is tiny and inclusion-exclusion subtracts numbers close to one.
TEST(PasswordStrength, GivesTheAcceptedShareWhereItIsTiny) {
    // 12 digits of 12 from digits and lower case: (10/36)^12
    const MinimumsOutcome twelve = lawOf(choose(true, true, false, false, false), 12, Least{12, 0});
    EXPECT_NEAR(static_cast<double>(twelve.accepted), std::pow(10.0 / 36.0, 12),
                1e-9 * std::pow(10.0 / 36.0, 12));
    EXPECT_NEAR(twelve.bits, 12 * std::log2(10.0), 1e-6);
    // 15 digits of 40 from digits and all letters, about 2 in 10^7: the binomial tail
    double share = 0;
    const double p = 10.0 / 126.0;
    for (int k = 15; k <= 40; ++k)
        share += std::exp(std::lgamma(41) - std::lgamma(k + 1) - std::lgamma(41 - k) +
                          k * std::log(p) + (40 - k) * std::log(1 - p));
    const MinimumsOutcome law =
        lawOf(choose(true, true, true, true, true), 40, Least{15, 0, 0, 0, 0});
    EXPECT_NEAR(static_cast<double>(law.accepted), share, 1e-6 * share);
}

} // namespace
} // namespace korvel
