/*
 * Checks that buildPool turns the group choices in Options into one pool string: the chosen groups
 * joined in the fixed order digits, Latin lower case, Latin upper case, Russian lower case,
 * Russian upper case, then the other symbols, but only when useOther is set. A parameterized suite
 * runs named cases built with choices. A separate test pins where each group starts and ends in
 * the full pool. Other symbols keep their bytes, order and repeats, except bytes such as escape,
 * tab, NUL and 0x98, which are dropped.
 */
#include "generation/CharacterPool.h"

#include "support/Pools.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvel {
namespace {

using test::kDigits;
using test::kLatinLower;
using test::kLatinUpper;
using test::kRussianLower;
using test::kRussianUpper;

// Arguments follow the group order Digits, LatinLower, LatinUpper, RussianLower, RussianUpper,
// then useOther. Every group is set explicitly, so a case never depends on which groups a default
// Options ticks.
Options choices(bool n, bool ls, bool lb, bool rs, bool rb, bool o, std::string other = {}) {
    Options options;
    options.set(CharacterGroup::Digits, n);
    options.set(CharacterGroup::LatinLower, ls);
    options.set(CharacterGroup::LatinUpper, lb);
    options.set(CharacterGroup::RussianLower, rs);
    options.set(CharacterGroup::RussianUpper, rb);
    options.useOther = o;
    options.otherSymbols = std::move(other);
    return options;
}

struct PoolCase {
    std::string name;
    // PrintTo gives gtest the case name to show in failure output, instead of the raw Options and
    // pool bytes.
    friend void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }
    Options options;
    std::string pool;
};

class BuildPoolTest : public testing::TestWithParam<PoolCase> {};

TEST_P(BuildPoolTest, GroupsInFixedOrderThenOther) {
    EXPECT_EQ(buildPool(GetParam().options), GetParam().pool);
}

// The Defaults case shows that a default Options yields digits followed by Latin lower case.
// OtherControlBytesLeftOut builds its string with an explicit length of 11, because the embedded
// NUL would otherwise end it early, and only @, #, @ and $ survive.
INSTANTIATE_TEST_SUITE_P(
    Choices, BuildPoolTest,
    testing::Values(
        PoolCase{"Nothing", choices(false, false, false, false, false, false), ""},
        PoolCase{"Defaults", Options{}, kDigits + kLatinLower},
        PoolCase{"DigitsOnly", choices(true, false, false, false, false, false), kDigits},
        PoolCase{"LatinUpperOnly", choices(false, false, true, false, false, false), kLatinUpper},
        PoolCase{"RussianBoth", choices(false, false, false, true, true, false),
                 kRussianLower + kRussianUpper},
        PoolCase{"AllFiveGroups", choices(true, true, true, true, true, false),
                 kDigits + kLatinLower + kLatinUpper + kRussianLower + kRussianUpper},
        PoolCase{"OtherUntickedIsIgnored", choices(true, false, false, false, false, false, "!@#"),
                 kDigits},
        PoolCase{"OtherAloneEmpty", choices(false, false, false, false, false, true, ""), ""},
        PoolCase{"OtherAlone", choices(false, false, false, false, false, true, "#"), "#"},
        // Repeats, blanks and characters a group already holds all stay, unsorted.
        PoolCase{"OtherKeptByteForByte",
                 choices(true, false, true, false, false, true, "z 7 7A\xB8\xA0"),
                 kDigits + kLatinUpper + "z 7 7A\xB8\xA0"},
        // Bytes of no character one can see or type, as a settings file edited by hand brings
        // them: the rest keeps its order and repeats.
        PoolCase{"OtherControlBytesLeftOut",
                 choices(false, false, false, false, false, true,
                         std::string("@\x1B\x07#\x7F\x98\t@\0$\x1F", 11)),
                 "@#@$"},
        PoolCase{"OtherOfControlBytesAlone",
                 choices(false, false, false, false, false, true, "\x1B\x98"), ""}),
    [](const auto& info) { return info.param.name; });

TEST(BuildPool, AllFiveGroupsPositions) {
    const std::string pool = buildPool(choices(true, true, true, true, true, false));
    // 10 digits, 26 + 26 Latin letters and 32 + 32 Russian letters make 126. For example, Russian
    // lower case fills offsets 62 to 93, so Russian upper case starts at 94 and ends at 125.
    ASSERT_EQ(pool.size(), 126u);
    EXPECT_EQ(pool[0], '0');
    EXPECT_EQ(pool[9], '9');
    EXPECT_EQ(pool[10], 'a');
    EXPECT_EQ(pool[35], 'z');
    EXPECT_EQ(pool[36], 'A');
    EXPECT_EQ(pool[61], 'Z');
    EXPECT_EQ(static_cast<unsigned char>(pool[62]), 224);  // а
    EXPECT_EQ(static_cast<unsigned char>(pool[93]), 255);  // я
    EXPECT_EQ(static_cast<unsigned char>(pool[94]), 192);  // А
    EXPECT_EQ(static_cast<unsigned char>(pool[125]), 223); // Я
    // Neither case of Ё is in either Russian group, which is why each group holds exactly 32
    // letters.
    EXPECT_EQ(pool.find('\xA8'), std::string::npos);       // Ё
    EXPECT_EQ(pool.find('\xB8'), std::string::npos);       // ё
}

} // namespace
} // namespace korvel
