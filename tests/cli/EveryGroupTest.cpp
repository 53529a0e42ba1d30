#include "StringSink.h"
#include "cli/CharacterGroups.h"
#include "cli/PasswordStream.h"
#include "generation/CharacterPool.h"
#include "generation/SecureRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>

namespace korvel {
namespace {

TEST(CharacterGroups, TakeTheTickedGroupsAndANonEmptyOtherText) {
    TOptions options;
    options.CB_N = true;
    options.CB_LS = false;
    options.CB_RB = true;
    options.CB_O = true;
    options.Other = "7@";
    const CharacterGroups groups(options);
    ASSERT_EQ(groups.Count(), 3u);
    EXPECT_TRUE(groups.CoveredBy("7\xC0"));  // 7 is a digit and an other symbol at once
    EXPECT_FALSE(groups.CoveredBy("1\xC0")); // no other symbol
    EXPECT_FALSE(groups.CoveredBy("@7"));    // no Russian capital
    EXPECT_TRUE(groups.CoveredBy("@\xDF"
                                 "0"));

    options.Other.clear();
    EXPECT_EQ(CharacterGroups(options).Count(), 2u) << "an empty text chooses nothing";
}

std::string Stream(const TOptions& options, const StreamShape& shape, RandomSource& source) {
    const std::string pool = BuildPool(options);
    const CharacterGroups groups(options);
    PasswordStream stream(pool, groups, shape);
    test::StringSink sink;
    EXPECT_EQ(stream.Run(source, sink).kind, WriteResult::Kind::Written);
    return sink.text;
}

TEST(EveryGroup, EveryPasswordHoldsEveryGroup) {
    TOptions options;
    options.CB_LS = false;
    options.CB_RS = options.CB_RB = options.CB_O = true;
    options.Other = "@";
    const CharacterGroups groups(options);
    StreamShape shape;
    shape.count = 20000;
    shape.length = 4; // the shortest allowed: one of each group, in some order
    shape.encoding = OutputEncoding::Cp1251;
    shape.everyGroup = true;
    SecureRandom source;
    const std::string text = Stream(options, shape, source);
    ASSERT_EQ(text.size(), 20000u * 5);
    for (std::size_t at = 0; at < text.size(); at += 5) {
        ASSERT_EQ(text[at + 4], '\n');
        ASSERT_TRUE(groups.CoveredBy(std::string_view(text).substr(at, 4))) << text.substr(at, 4);
    }
}

// Digits and an other-symbols text "xxy", two characters long: the allowed passwords are a digit
// and x or y, either way round, 2 * 10 * 2 = 40 of them. An x weighs two, so each of the 20
// passwords with x is drawn with probability 2/60 and each with y 1/60: rejection keeps the
// pool's weights. Inserting one character of each group and shuffling would not (it draws "xx"
// and "77").
TEST(EveryGroup, DrawsTheAllowedPasswordsByTheirWeights) {
    TOptions options;
    options.CB_LS = false;
    options.CB_O = true;
    options.Other = "xxy";
    StreamShape shape;
    shape.count = 60000;
    shape.length = 2;
    shape.everyGroup = true;
    SecureRandom source;
    const std::string text = Stream(options, shape, source);

    std::map<std::string, double> expected;
    for (char d = '0'; d <= '9'; ++d) {
        for (const char o : {'x', 'y'}) {
            const double p = (o == 'x' ? 2.0 : 1.0) / 60.0;
            expected[std::string{d, o}] = p * static_cast<double>(shape.count);
            expected[std::string{o, d}] = p * static_cast<double>(shape.count);
        }
    }
    ASSERT_EQ(expected.size(), 40u);
    std::map<std::string, double> seen;
    for (std::size_t at = 0; at < text.size(); at += 3)
        seen[text.substr(at, 2)] += 1;
    for (const auto& [password, n] : seen)
        ASSERT_TRUE(expected.contains(password)) << "not allowed: " << password;

    double chiSquare = 0;
    for (const auto& [password, e] : expected) {
        const double d = seen[password] - e;
        chiSquare += d * d / e;
    }
    // 39 degrees of freedom; the bound (Wilson-Hilferty, z = 5.6) fails a correct draw about
    // once in 10^8 runs.
    const double df = 39;
    const double z = 5.6;
    const double bound = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chiSquare, bound);
}

} // namespace
} // namespace korvel
