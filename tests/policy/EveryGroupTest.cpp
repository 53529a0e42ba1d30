#include "generation/CharacterPool.h"
#include "generation/SecureRandom.h"
#include "policy/CharacterGroups.h"
#include "policy/GroupMinimums.h"
#include "policy/PasswordStream.h"
#include "support/Pools.h"
#include "support/StringSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {
namespace {

// --every-group: a minimum of one for every chosen group.
GroupMinimums everyGroup(const Options& options) {
    const CharacterGroups groups(options);
    return GroupMinimums(groups, std::vector<std::uint32_t>(groups.count(), 1));
}

TEST(CharacterGroups, TakeTheTickedGroupsAndANonEmptyOtherText) {
    Options options;
    options.set(CharacterGroup::Digits, true);
    options.set(CharacterGroup::LatinLower, false);
    options.set(CharacterGroup::RussianUpper, true);
    options.useOther = true;
    options.otherSymbols = "7@";
    const GroupMinimums every = everyGroup(options);
    ASSERT_EQ(every.groups().count(), 3u);
    EXPECT_EQ(every.groups().shared(), 2u) << "the other symbols share the 7 with the digits";
    EXPECT_TRUE(every.metBy("7\xC0"));  // 7 is a digit and an other symbol at once
    EXPECT_FALSE(every.metBy("1\xC0")); // no other symbol
    EXPECT_FALSE(every.metBy("@7"));    // no Russian capital
    EXPECT_TRUE(every.metBy("@\xDF"
                            "0"));

    options.otherSymbols.clear();
    EXPECT_EQ(CharacterGroups(options).count(), 2u) << "an empty text chooses nothing";
}

std::string stream(const Options& options, const StreamShape& shape, RandomSource& source) {
    const std::string pool = buildPool(options);
    PasswordStream stream(pool, everyGroup(options), shape);
    test::StringSink sink;
    EXPECT_EQ(stream.run(source, sink).kind, WriteResult::Kind::Written);
    return sink.text;
}

TEST(EveryGroup, EveryPasswordHoldsEveryGroup) {
    Options options;
    options.set(CharacterGroup::LatinLower, false);
    options.set(CharacterGroup::RussianLower, true);
    options.set(CharacterGroup::RussianUpper, true);
    options.useOther = true;
    options.otherSymbols = "@";
    StreamShape shape;
    shape.count = 20000;
    shape.length = 4; // the shortest allowed: one of each group, in some order
    shape.encoding = OutputEncoding::Cp1251;
    SecureRandom source;
    const std::string text = stream(options, shape, source);
    ASSERT_EQ(text.size(), 20000u * 5);
    for (std::size_t at = 0; at < text.size(); at += 5) {
        ASSERT_EQ(text[at + 4], '\n');
        const std::string_view password = std::string_view(text).substr(at, 4);
        ASSERT_TRUE(test::holdsOneOfEach(
            password, {test::kDigits, test::kRussianLower, test::kRussianUpper, "@"}))
            << password;
    }
}

// Every pair of positions of the pool, as a two-character password, with how many pairs spell
// it; only pairs that hold one of each set count. The pool and the sets are written out by the
// test, apart from the program's own.
std::map<std::string, double> pairWeights(std::string_view pool,
                                          std::initializer_list<std::string_view> sets) {
    std::map<std::string, double> weight;
    for (const char a : pool)
        for (const char b : pool)
            if (test::holdsOneOfEach(std::string{a, b}, sets))
                weight[std::string{a, b}] += 1;
    return weight;
}

// Draws two-character passwords with --every-group and holds their counts to the pool's weights
// over the allowed passwords by a chi-square bound that a correct draw fails about once in 10^8
// runs (Wilson-Hilferty, z = 5.6).
void expectDrawnByWeight(const Options& options, const std::map<std::string, double>& weight,
                         double allowedWeight, std::size_t cells) {
    double total = 0;
    for (const auto& [password, w] : weight)
        total += w;
    ASSERT_EQ(total, allowedWeight);
    ASSERT_EQ(weight.size(), cells);

    StreamShape shape;
    shape.count = 60000;
    shape.length = 2;
    shape.encoding = OutputEncoding::Cp1251;
    SecureRandom source;
    const std::string text = stream(options, shape, source);
    std::map<std::string, double> seen;
    for (std::size_t at = 0; at < text.size(); at += 3)
        seen[text.substr(at, 2)] += 1;
    for (const auto& [password, n] : seen)
        ASSERT_TRUE(weight.contains(password)) << "not allowed: " << password;

    double chiSquare = 0;
    for (const auto& [password, w] : weight) {
        const double expected = w / total * static_cast<double>(shape.count);
        const auto it = seen.find(password);
        const double d = (it == seen.end() ? 0 : it->second) - expected;
        chiSquare += d * d / expected;
    }
    const double df = static_cast<double>(cells) - 1;
    const double z = 5.6;
    const double bound = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chiSquare, bound);
}

// Digits and the text "xxy": a digit and x or y, either way round, 2 * 10 * 2 = 40 passwords.
// Pool positions: 10 digits, x twice, y once; pairs with a digit and an x or y: 2 * 10 * 3 = 60,
// so a password with x comes 2 times in 60 and one with y once.
TEST(EveryGroup, KeepsTheWeightsOfRepeatedCharacters) {
    Options options;
    options.set(CharacterGroup::LatinLower, false);
    options.useOther = true;
    options.otherSymbols = "xxy";
    expectDrawnByWeight(options, pairWeights(test::kDigits + "xxy", {test::kDigits, "xy"}), 60, 40);
}

// Digits and the text "7@": 7 is a digit and an other symbol at once, so "77" alone satisfies
// both groups. Pool positions: 0-9, 7, @ (7 twice). Of the 144 pairs, 1 has no digit ("@@") and
// 81 neither 7 nor @ (nine digits twice over): 62 allowed pairs, 4 of them "77". Putting one
// character of each group in place and shuffling would give "77" 1 time in 20, not 4 in 62.
TEST(EveryGroup, DrawsOverlappingGroupsByRejectionNotByInsertion) {
    Options options;
    options.set(CharacterGroup::LatinLower, false);
    options.useOther = true;
    options.otherSymbols = "7@";
    expectDrawnByWeight(options, pairWeights(test::kDigits + "7@", {test::kDigits, "7@"}), 62, 39);
}

} // namespace
} // namespace korvel
