#include "generation/SecureRandom.h"

#include "generation/PasswordBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {
namespace {

// A secure source whose raw bytes come from a script, handed out a few at a time so that
// draws also cross refills.
class ScriptedRandom : public SecureRandom {
public:
    explicit ScriptedRandom(std::vector<std::uint8_t> script, std::size_t chunk = 3)
        : script_(std::move(script)), chunk_(chunk) {}

    std::size_t consumed() const { return next_; }

protected:
    std::size_t refill(std::span<std::uint8_t> buffer) override {
        if (next_ == script_.size())
            throw std::out_of_range("the script of random bytes ran out");
        const std::size_t n = std::min({chunk_, buffer.size(), script_.size() - next_});
        std::copy_n(script_.begin() + static_cast<std::ptrdiff_t>(next_), n, buffer.begin());
        next_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> script_;
    std::size_t chunk_;
    std::size_t next_ = 0;
};

std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return bytes;
}

struct ScriptCase {
    std::string name;
    friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
    std::uint32_t bound;
    std::vector<std::uint8_t> script;
    std::uint32_t result;
    std::size_t consumed;
};

class SecureRandomScript : public testing::TestWithParam<ScriptCase> {};

// A value that plain multiply-shift would map onto an over-represented result is redrawn;
// the next value decides. Only the scripted bytes listed may be used.
TEST_P(SecureRandomScript, RejectsValuesInTheBiasedTail) {
    const ScriptCase& c = GetParam();
    std::vector<std::uint8_t> script = c.script;
    script.push_back(0xEE); // one byte too many, which the draw must leave alone
    ScriptedRandom source(script, 1);
    EXPECT_EQ(source.draw(c.bound), c.result);
    EXPECT_EQ(source.consumed(), c.consumed);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SecureRandomScript,
    testing::Values(
        // One byte per draw up to 256: 256 mod n low-product values are rejected.
        ScriptCase{"ByteAccepted", 126, {200}, 98, 1},
        ScriptCase{"ByteZeroRejected", 3, {0x00, 0xFF}, 2, 2},
        // 63 * 126 = 0x1F02: low byte 2 < 256 mod 126 = 4, so 63 would favour result 31.
        ScriptCase{"ByteTailRejected", 126, {63, 200}, 98, 2},
        ScriptCase{"TwoBytesRejected", 126, {128, 191, 1}, 0, 3},
        ScriptCase{"FullByteRangeNeverRejects", 256, {0x00}, 0, 1},
        ScriptCase{"BoundOneTakesAByte", 1, {0xAB}, 0, 1},
        ScriptCase{"BoundZeroTakesNothing", 0, {}, 0, 0},
        // Larger bounds take 32-bit words, low byte first.
        ScriptCase{"WordAccepted", 1000, words({0x12345678}), 71, 4},
        // n = 3 * 2^30: 2^32 mod n = 2^30; 4 * n has low half 0, so 4 is redrawn.
        ScriptCase{"WordTailRejected", 0xC0000000u, words({4, 6}), 4, 8},
        // n = 2^31 + 1: nearly half of all words would be biased; low half equal to the
        // threshold 2^31 - 1 is the first accepted value.
        ScriptCase{"WordAtThresholdAccepted", 0x80000001u, words({2, 0xFFFFFFFFu}), 0x80000000u, 8},
        ScriptCase{"LargestBound", 0xFFFFFFFFu, words({0, 5}), 4, 8}),
    [](const auto& info) { return info.param.name; });

// The bulk path must give what single draws give, rejections and refills included.
TEST(SecureRandom, DrawCharactersMatchesSingleDraws) {
    std::vector<std::uint8_t> script;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            script.push_back(static_cast<std::uint8_t>(b * 37 + round));
    for (std::uint32_t size : {3u, 126u, 256u}) {
        std::string numbered(size, '\0'); // position i holds byte i
        for (std::size_t i = 0; i < size; ++i)
            numbered[i] = static_cast<char>(i);
        ScriptedRandom bulk(script, 7);
        ScriptedRandom single(script, 5);
        std::string expected(700, '\0');
        for (char& c : expected)
            c = numbered[single.draw(static_cast<std::uint32_t>(numbered.size()))];
        std::string got(700, '\0');
        bulk.drawCharacters(numbered, got);
        EXPECT_EQ(got, expected) << "pool of " << size;
        // Both stopped at the same byte: the draws after them agree too.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(bulk.draw(size), single.draw(size)) << "pool of " << size;
    }
}

// The source keeps the table of the last pool it drew from; a different pool of the same size
// must not draw from the old one.
TEST(SecureRandom, DrawCharactersFollowsAChangedPool) {
    SecureRandom source;
    std::string drawn(500, '\0');
    source.drawCharacters("abcd", drawn);
    EXPECT_EQ(drawn.find_first_not_of("abcd"), std::string::npos);
    source.drawCharacters("wxyz", drawn);
    EXPECT_EQ(drawn.find_first_not_of("wxyz"), std::string::npos) << drawn;
}

TEST(SecureRandom, EmptyPoolIsRefused) {
    SecureRandom source;
    std::string out(4, '\0');
    EXPECT_THROW(source.drawCharacters("", out), std::invalid_argument);
}

TEST(SecureRandom, BoundZeroAndOneGiveZero) {
    SecureRandom source;
    source.reseed();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(source.draw(0), 0u);
        EXPECT_EQ(source.draw(1), 0u);
    }
}

// Each Reseed takes a new key: two batches never repeat, unlike a clock-seeded source.
TEST(SecureRandom, ReseedGivesAFreshStream) {
    SecureRandom source;
    Options options;
    options.passwordCount = 4;
    options.passwordLength = 32;
    const std::string pool = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string first = generateBatch(options, pool, source);
    EXPECT_NE(generateBatch(options, pool, source), first);
    SecureRandom other;
    EXPECT_NE(generateBatch(options, pool, other), first);
}

// The largest batch the count fields can hand over arrives whole: every line full, only pool
// characters, no partial password.
TEST(SecureRandom, LargestBatchIsWhole) {
    SecureRandom source;
    Options options;
    options.passwordCount = 9999;
    options.passwordLength = 9999;
    const std::string pool = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string text = generateBatch(options, pool, source);
    ASSERT_EQ(text.size(), 9999u * 9999u + 9998u * 2u);
    std::array<bool, 256> inPool{};
    for (char c : pool)
        inPool[static_cast<unsigned char>(c)] = true;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at += 9999 + 2) {
        const auto* line = reinterpret_cast<const unsigned char*>(text.data() + at);
        ASSERT_TRUE(std::all_of(line, line + 9999, [&](unsigned char c) { return inPool[c]; }))
            << "line " << lines;
        if (at + 9999 < text.size()) {
            ASSERT_EQ(text.compare(at + 9999, 2, "\r\n"), 0) << "line " << lines;
        }
        ++lines;
    }
    EXPECT_EQ(lines, 9999u);
}

// Upper bound of chi-square with df degrees of freedom that a correct source exceeds with
// probability about 1e-8 (Wilson-Hilferty, z = 5.5): loose enough never to flake.
double chiSquareBound(double df) {
    const double c = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - c + 5.5 * std::sqrt(c), 3.0);
}

struct UniformCase {
    std::string name;
    friend void PrintTo(const UniformCase& c, std::ostream* os) { *os << c.name; }
    std::string pool;
    bool bulk; // through a batch (DrawCharacters) rather than single Draw calls
};

class SecureRandomUniform : public testing::TestWithParam<UniformCase> {};

// Every pool position is equally likely, so each character's share follows how often it stands
// in the pool. A modulo or multiply-shift scaling of bytes fails this by far.
TEST_P(SecureRandomUniform, EveryCharacterAppearsWithItsWeight) {
    const UniformCase& c = GetParam();
    constexpr int kDraws = 2'000'000;
    SecureRandom source;
    std::string text;
    if (c.bulk) {
        Options options;
        options.passwordCount = 1;
        options.passwordLength = kDraws;
        text = generateBatch(options, c.pool, source);
    } else {
        source.reseed();
        text.resize(kDraws);
        for (char& ch : text)
            ch = c.pool[source.draw(static_cast<std::uint32_t>(c.pool.size()))];
    }
    ASSERT_EQ(text.size(), static_cast<std::size_t>(kDraws));

    std::array<double, 256> weight{};
    for (char ch : c.pool)
        weight[static_cast<unsigned char>(ch)] += 1.0 / static_cast<double>(c.pool.size());
    std::array<long, 256> seen{};
    for (char ch : text)
        ++seen[static_cast<unsigned char>(ch)];

    double chi = 0;
    int cells = 0;
    for (int b = 0; b < 256; ++b) {
        if (weight[b] == 0) {
            EXPECT_EQ(seen[b], 0) << "byte " << b << " is not in the pool";
            continue;
        }
        EXPECT_GT(seen[b], 0) << "byte " << b << " never drawn";
        const double expected = weight[b] * kDraws;
        chi += (seen[b] - expected) * (seen[b] - expected) / expected;
        ++cells;
    }
    EXPECT_LT(chi, chiSquareBound(cells - 1)) << cells << " cells";
}

std::string allBytesBut(int skip) {
    std::string pool;
    for (int b = 0; b < 256; ++b)
        if (b != skip)
            pool.push_back(static_cast<char>(b));
    return pool;
}

const std::string kFiveGroups = [] {
    std::string pool = "0123456789abcdefghijklmnopqrstuvwxyz"
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int b = 0xE0; b <= 0xFF; ++b)
        pool.push_back(static_cast<char>(b));
    for (int b = 0xC0; b <= 0xDF; ++b)
        pool.push_back(static_cast<char>(b));
    return pool;
}();

// 300 positions over 256 byte values: the first 44 bytes stand twice.
const std::string kLongPool = allBytesBut(-1) + allBytesBut(-1).substr(0, 44);

INSTANTIATE_TEST_SUITE_P(Pools, SecureRandomUniform,
                         testing::Values(UniformCase{"FiveGroupsBatch", kFiveGroups, true},
                                         UniformCase{"FiveGroupsDraw", kFiveGroups, false},
                                         UniformCase{"RepeatedSevenBatch", "01234567897", true},
                                         UniformCase{"ThreeBatch", "abc", true},
                                         UniformCase{"All256Batch", allBytesBut(-1), true},
                                         UniformCase{"Of255Batch", allBytesBut(0x98), true},
                                         UniformCase{"LongerThan256Batch", kLongPool, true},
                                         UniformCase{"LongerThan256Draw", kLongPool, false}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace korvel
