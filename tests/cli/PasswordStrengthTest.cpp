#include "cli/PasswordStrength.h"

#include "generation/CharacterPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace korvel {
namespace {

Options Choose(bool digits, bool lower, bool upper, bool ruLower, bool ruUpper,
               std::string other = {}) {
    Options options;
    options.Set(CharacterGroup::Digits, digits);
    options.Set(CharacterGroup::LatinLower, lower);
    options.Set(CharacterGroup::LatinUpper, upper);
    options.Set(CharacterGroup::RussianLower, ruLower);
    options.Set(CharacterGroup::RussianUpper, ruUpper);
    options.useOther = !other.empty();
    options.otherSymbols = std::move(other);
    return options;
}

double Bits(const Options& options, std::uint32_t length, bool everyGroup) {
    const CharacterGroups groups(options);
    return PasswordEntropyBits(BuildPool(options), length, everyGroup ? &groups : nullptr);
}

struct Known {
    const char* name;
    Options options;
    std::uint32_t length;
    bool everyGroup;
    double bits; // worked out by hand
};

class KnownStrength : public testing::TestWithParam<Known> {};

TEST_P(KnownStrength, MatchesTheHandWorkedValue) {
    const Known& c = GetParam();
    EXPECT_NEAR(Bits(c.options, c.length, c.everyGroup), c.bits, 1e-9 * std::max(1.0, c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, KnownStrength,
    testing::Values(
        // 4 log2 10
        Known{"four_digits", Choose(true, false, false, false, false), 4, false,
              13.287712379549449},
        // log2 126
        Known{"one_of_all_groups", Choose(true, true, true, true, true), 1, false,
              6.977279923499917},
        // 7 weighs 2 of 11: log2 11 - (2/11) log2 2
        Known{"repeated_other", Choose(true, false, false, false, false, "7"), 1, false,
              3.4594316186372973 - 2.0 / 11.0},
        // a digit and a Russian letter, either way round: log2 (2 * 10 * 32)
        Known{"every_group_two", Choose(true, false, false, true, false), 2, true,
              9.321928094887362},
        // log2 (42^6 - 32^6 - 10^6) = log2 4414289920
        Known{"every_group_six", Choose(true, false, false, true, false), 6, true,
              32.03953423947388},
        // with one group every password qualifies: 3 log2 10
        Known{"every_group_one_group", Choose(true, false, false, false, false), 3, true,
              9.965784284662087},
        // a million characters: 36^L - 26^L - 10^L is 36^L to far below a bit
        Known{"million_digits_every_group", Choose(true, true, false, false, false), 1000000, true,
              1000000 * 5.169925001442312}),
    [](const testing::TestParamInfo<Known>& info) { return std::string(info.param.name); });

// The entropy of the password distribution itself, summed over every pool-position sequence:
// independent of the formula, feasible for short passwords.
double BruteForce(const Options& options, std::uint32_t length, bool everyGroup) {
    const std::string pool = BuildPool(options);
    const CharacterGroups groups(options);
    std::map<std::string, double> weight;
    std::vector<std::size_t> at(length, 0);
    for (;;) {
        std::string password;
        for (const std::size_t i : at)
            password.push_back(pool[i]);
        if (!everyGroup || groups.CoveredBy(password))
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
    return bits;
}

TEST(PasswordStrength, EqualsTheEntropyOfTheAllowedPasswordsWithRepeatsAndOverlaps) {
    const Options cases[] = {
        Choose(true, false, false, false, false, "77@"),    // a repeat that is also a digit
        Choose(false, false, true, false, true, "A\xC0!!"), // other symbols inside both groups
        Choose(true, false, false, true, false, "\xE0\xE0\xE0"),
    };
    for (const Options& options : cases) {
        for (const std::uint32_t length : {1u, 2u, 3u}) {
            for (const bool everyGroup : {false, true}) {
                if (everyGroup && length < CharacterGroups(options).Count())
                    continue;
                EXPECT_NEAR(Bits(options, length, everyGroup),
                            BruteForce(options, length, everyGroup), 1e-9)
                    << options.otherSymbols << " length " << length << " every group "
                    << everyGroup;
            }
        }
    }
}

} // namespace
} // namespace korvel
