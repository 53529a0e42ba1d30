// --min and --every-group: which passwords pass, the shortest length that can pass, and that the
// passwords written keep the law they have among all drawn passwords.

#include "generation/CharacterPool.h"
#include "policy/GroupMinimums.h"
#include "policy/PasswordStream.h"
#include "support/SeededRandom.h"
#include "support/StringSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel {
namespace {

using Least = std::vector<std::uint32_t>;

Options choose(bool digits, bool lower, bool upper, std::string other = {}) {
    Options options;
    options.set(CharacterGroup::Digits, digits);
    options.set(CharacterGroup::LatinLower, lower);
    options.set(CharacterGroup::LatinUpper, upper);
    options.useOther = !other.empty();
    options.otherSymbols = std::move(other);
    return options;
}

struct Check {
    const char* name;
    Options options;
    Least least;
    std::string password;
    bool met;
};

class MetBy : public testing::TestWithParam<Check> {};

TEST_P(MetBy, CountsEveryGroupACharacterBelongsTo) {
    const Check& c = GetParam();
    const GroupMinimums minimums(CharacterGroups(c.options), c.least);
    EXPECT_EQ(minimums.metBy(c.password), c.met);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, MetBy,
    testing::Values(
        Check{"exactly_the_minimum", choose(true, true, false), {3, 0}, "a1b2c3", true},
        Check{"one_short", choose(true, true, false), {3, 0}, "a1b2cc", false},
        Check{"two_groups_one_short", choose(true, true, false), {2, 4}, "12abc", false},
        Check{"two_groups_met", choose(true, true, false), {2, 4}, "1a2bcd", true},
        Check{"no_minimum", choose(true, true, false), {0, 0}, "", true},
        // "7" is a digit and an other symbol at once
        Check{"shared_counts_twice", choose(true, false, false, "7@"), {2, 2}, "77", true},
        Check{"shared_one_short", choose(true, false, false, "7@"), {2, 3}, "77a1", false},
        // counted sixteen bytes at a time with a look after each block: minimums met in a
        // ragged last block, long after the first, or missed by one
        Check{"met_in_the_tail",
              choose(true, true, false),
              {100, 0},
              std::string(60, '1') + std::string(100, 'a') + std::string(40, '2'),
              true},
        Check{"missed_by_one_after_segments",
              choose(true, true, false),
              {100, 100},
              std::string(300, 'a') + std::string(99, '5'),
              false},
        Check{"many_segments",
              choose(true, true, false),
              {100, 100},
              std::string(1000, 'a') + std::string(1000, '5'),
              true},
        Check{"far_more_than_asked",
              choose(true, true, false),
              {1, 1},
              std::string(100000, '9') + "z",
              true}),
    [](const testing::TestParamInfo<Check>& info) { return std::string(info.param.name); });

struct Shortest {
    const char* name;
    Options options;
    Least least;
    std::optional<std::uint64_t> length;
};

class ShortestLength : public testing::TestWithParam<Shortest> {};

TEST_P(ShortestLength, IsTheLeastLengthThatCanMeetTheMinimums) {
    const Shortest& c = GetParam();
    EXPECT_EQ(GroupMinimums(CharacterGroups(c.options), c.least).shortestLength(), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ShortestLength,
    testing::Values(
        Shortest{"disjoint_groups_add_up", choose(true, true, true), {2, 3, 1}, 6},
        Shortest{"other_apart", choose(true, false, false, "@#"), {2, 2}, 4},
        // "7" counts for both: 77 meets two of each
        Shortest{"shared_characters_count_twice", choose(true, false, false, "7@"), {2, 2}, 2},
        Shortest{"shared_beyond_the_group", choose(true, false, false, "7@"), {1, 3}, 3},
        Shortest{"shared_below_the_group", choose(true, false, false, "7@"), {4, 1}, 4},
        // the other symbols share with the digits, not with the capitals: two
        // digits "1" count for them, a third character must come on top
        Shortest{"shared_with_one_of_two", choose(true, false, true, "1@"), {2, 5, 3}, 8}),
    [](const testing::TestParamInfo<Shortest>& info) { return std::string(info.param.name); });

TEST(GroupMinimums, AGroupLeftWithoutCharactersCannotMeetAMinimum) {
    CharacterGroups::Members excluded;
    for (char c = '0'; c <= '9'; ++c)
        excluded.set(static_cast<unsigned char>(c));
    const GroupMinimums minimums(CharacterGroups(choose(true, true, false), excluded), {1, 0});
    EXPECT_EQ(minimums.shortestLength(), std::nullopt);
}

// The chi-square bound that a correct draw exceeds about once in 10^8 runs (Wilson-Hilferty,
// z = 5.6). The draws come from a fixed seed, so the test gives the same answer every time.
double chiSquareBound(double df) {
    const double z = 5.6;
    return df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
}

// Observed against expected shares; cells expected fewer than 5 times are pooled into one.
template <typename Key>
void expectLaw(const std::map<Key, double>& share, const std::map<Key, double>& seen,
               double draws) {
    for (const auto& [key, n] : seen)
        ASSERT_TRUE(share.contains(key)) << "drawn but not allowed";
    double chiSquare = 0;
    double cells = 0;
    double pooledExpected = 0;
    double pooledSeen = 0;
    for (const auto& [key, p] : share) {
        const auto it = seen.find(key);
        const double n = it == seen.end() ? 0 : it->second;
        if (p * draws < 5) {
            pooledExpected += p * draws;
            pooledSeen += n;
            continue;
        }
        chiSquare += (n - p * draws) * (n - p * draws) / (p * draws);
        cells += 1;
    }
    if (pooledExpected > 0) {
        chiSquare += (pooledSeen - pooledExpected) * (pooledSeen - pooledExpected) /
                     std::max(pooledExpected, 1.0);
        cells += 1;
    }
    EXPECT_LT(chiSquare, chiSquareBound(cells - 1));
}

std::vector<std::string> draw(const Options& options, const Least& least, std::uint32_t length,
                              std::uint64_t count) {
    StreamShape shape;
    shape.count = count;
    shape.length = length;
    shape.encoding = OutputEncoding::Cp1251;
    const std::string pool = buildPool(options);
    PasswordStream stream(pool, GroupMinimums(CharacterGroups(options), least), shape);
    test::SeededRandom source(20);
    test::StringSink sink;
    EXPECT_EQ(stream.run(source, sink).kind, WriteResult::Kind::Written);
    std::vector<std::string> passwords;
    for (std::size_t at = 0; at + length < sink.text.size(); at += length + 1)
        passwords.push_back(sink.text.substr(at, length));
    EXPECT_EQ(passwords.size(), count);
    return passwords;
}

// Digits and lower case, 8 characters, at least 3 digits: the number of digits K must follow
// the binomial law of all passwords, Bin(8, 10/36), cut to K >= 3. Placing 3 digits and drawing
// the other 5 freely would give K = 3 for 20 % of the passwords instead of 60 %.
TEST(Minimums, KeepTheNaturalLawOfTheCountOfAGroup) {
    const std::uint64_t draws = 20000;
    const std::vector<std::string> passwords = draw(choose(true, true, false), {3, 0}, 8, draws);
    std::map<int, double> seen;
    for (const std::string& password : passwords) {
        int digits = 0;
        for (const char c : password)
            digits += c >= '0' && c <= '9' ? 1 : 0;
        seen[digits] += 1;
    }
    std::map<int, double> share;
    const double p = 10.0 / 36.0;
    double kept = 0;
    for (int k = 3; k <= 8; ++k) {
        share[k] = std::tgamma(9) / std::tgamma(k + 1) / std::tgamma(9 - k) * std::pow(p, k) *
                   std::pow(1 - p, 8 - k);
        kept += share[k];
    }
    for (auto& [k, s] : share)
        s /= kept;
    expectLaw(share, seen, static_cast<double>(draws));
}

// Digits with the other text "7xx": 7 counts for both groups, x weighs twice. At least 2 digits
// and 2 other symbols in 4 characters. The law of the pair (digits, other symbols) over the
// passwords written must be that of all pool-position sequences that pass, counted here one by one.
TEST(Minimums, KeepTheLawWhereGroupsShareCharacters) {
    const Options options = choose(true, false, false, "7xx");
    const Least least{2, 2};
    const GroupMinimums minimums(CharacterGroups(options), least);
    const std::string pool = buildPool(options);
    const auto counts = [](std::string_view password) {
        int digits = 0;
        int other = 0;
        for (const char c : password) {
            digits += c >= '0' && c <= '9' ? 1 : 0;
            other += c == '7' || c == 'x' ? 1 : 0;
        }
        return std::pair{digits, other};
    };
    std::map<std::pair<int, int>, double> share;
    double passing = 0;
    for (const char a : pool)
        for (const char b : pool)
            for (const char c : pool)
                for (const char d : pool) {
                    const std::string password{a, b, c, d};
                    if (!minimums.metBy(password))
                        continue;
                    share[counts(password)] += 1;
                    passing += 1;
                }
    for (auto& [key, s] : share)
        s /= passing;

    const std::uint64_t draws = 30000;
    std::map<std::pair<int, int>, double> seen;
    for (const std::string& password : draw(options, least, 4, draws))
        seen[counts(password)] += 1;
    expectLaw(share, seen, static_cast<double>(draws));
}

} // namespace
} // namespace korvel
