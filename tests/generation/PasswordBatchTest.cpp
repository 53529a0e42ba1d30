/*
 * Tests generateBatch. It checks the pool before touching the source, reseeds the RandomSource
 * once, then draws passwordCount × passwordLength pool indexes, each with the pool size as bound.
 * The passwords are joined by CR LF with no trailing break. RecordingSource logs every bound and
 * when the reseed came, so the shape cases can check both the text and the order of calls. A
 * scripted source shows how a draw result maps to a pool position. ClockRandom, fed a fixed clock
 * reading, checks a known batch, its repeatability and the number of state steps.
 */
#include "generation/PasswordBatch.h"

#include "support/ClockRandom.h"
#include "support/Pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {
namespace {

// Counts what the batch asks of its source. Draw k returns k mod n, so the text shows the
// order in which characters were drawn.
class RecordingSource : public RandomSource {
public:
    // Records how many draws came before the reseed, so the tests can require the reseed to come
    // first.
    void reseed() override {
        ++reseeds;
        reseedAfterDraws = bounds.size();
    }
    std::uint32_t draw(std::uint32_t n) override {
        const auto k = static_cast<std::uint32_t>(bounds.size());
        bounds.push_back(n);
        // A bound of 0 returns 0 rather than taking a modulo by zero.
        return n == 0 ? 0 : k % n;
    }

    int reseeds = 0;
    std::size_t reseedAfterDraws = 0;
    std::vector<std::uint32_t> bounds;
};

Options counts(std::int32_t passwordCount, std::int32_t passwordLength) {
    Options options;
    options.passwordCount = passwordCount;
    options.passwordLength = passwordLength;
    return options;
}

struct ShapeCase {
    std::string name;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
    std::int32_t passwordCount;
    std::int32_t passwordLength;
    std::string text;
};

class BatchShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(BatchShape, PasswordsJoinedByCrLfWithoutTrailingBreak) {
    const ShapeCase& c = GetParam();
    RecordingSource source;
    EXPECT_EQ(generateBatch(counts(c.passwordCount, c.passwordLength), "0123456789", source),
              c.text);
    EXPECT_EQ(source.reseeds, 1);
    EXPECT_EQ(source.reseedAfterDraws, 0u);
    // Draws are expected only when both count and length are positive, and each bound must be the
    // pool size, 10.
    const std::size_t draws = c.passwordCount > 0 && c.passwordLength > 0
                                  ? static_cast<std::size_t>(c.passwordCount) * c.passwordLength
                                  : 0;
    EXPECT_EQ(source.bounds, std::vector<std::uint32_t>(draws, 10u));
}

// LineByLine: draws 0 to 11 taken mod 10 give 0123, 4567 and 8901. A length of zero or below still
// yields count empty passwords, joined by count − 1 breaks. A count of zero or below yields no
// text at all.
INSTANTIATE_TEST_SUITE_P(Counts, BatchShape,
                         testing::Values(ShapeCase{"OnePassword", 1, 5, "01234"},
                                         ShapeCase{"LineByLine", 3, 4, "0123\r\n4567\r\n8901"},
                                         ShapeCase{"OneCharacterPasswords", 3, 1, "0\r\n1\r\n2"},
                                         ShapeCase{"EmptyPasswordsNoDraw", 3, 0, "\r\n\r\n"},
                                         ShapeCase{"NegativeLengthNoDraw", 2, -7, "\r\n"},
                                         ShapeCase{"NoPasswords", 0, 5, ""},
                                         ShapeCase{"NegativeCount", -3, 5, ""},
                                         ShapeCase{"BothNegative", -1, -1, ""}),
                         [](const auto& info) { return info.param.name; });

// Counts above the count fields' range arrive when a typed number is not yet confirmed.
TEST(GenerateBatch, LargeCountsAreNotClamped) {
    RecordingSource source;
    const std::string text = generateBatch(counts(2000, 3), "ab", source);
    // 2000 passwords of 3 characters, plus 1999 two-byte CR LF separators.
    EXPECT_EQ(text.size(), 2000u * 3 + 1999u * 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1999);
    EXPECT_EQ(source.bounds.size(), 2000u * 3);

    RecordingSource wide;
    const std::string line = generateBatch(counts(1, 9999), "ab", wide);
    EXPECT_EQ(line.size(), 9999u);
    EXPECT_EQ(line.find('\r'), std::string::npos);
}

TEST(GenerateBatch, EmptyPoolIsRefusedBeforeTouchingTheSource) {
    // Even a batch of no passwords checks the pool, and it does so before the reseed.
    for (const Options& options : {counts(3, 5), counts(0, 0)}) {
        RecordingSource source;
        EXPECT_THROW(generateBatch(options, "", source), std::invalid_argument);
        EXPECT_EQ(source.reseeds, 0);
        EXPECT_TRUE(source.bounds.empty());
    }
}

// A draw result r picks pool position r, counted from 0.
TEST(GenerateBatch, DrawResultIndexesThePool) {
    class Scripted : public RandomSource {
    public:
        void reseed() override {}
        std::uint32_t draw(std::uint32_t) override { return results[next++]; }
        // Indexes 0, 125, 61 and 62 pick the first digit, the last Russian upper case letter, Z
        // and the first Russian lower case letter of the full 126-character pool.
        std::vector<std::uint32_t> results{0, 125, 61, 62};
        std::size_t next = 0;
    } source;
    const Options options = counts(1, 4);
    const std::string pool = test::kDigits + test::kLatinLower + test::kLatinUpper +
                             test::kRussianLower + test::kRussianUpper;
    EXPECT_EQ(generateBatch(options, pool, source), "0\xDFZ\xE0");
}

// Every position of the pool weighs alike, so a repeated character weighs double.
TEST(GenerateBatch, RepeatedOtherCharacterWeighsDouble) {
    const Options options = counts(1, 11);
    RecordingSource source; // one pass over all 11 positions
    // The pool has 11 positions, with 7 at positions 7 and 10. Draws 0 to 10 pick each position
    // exactly once.
    const std::string text = generateBatch(options, test::kDigits + "7", source);
    EXPECT_EQ(std::count(text.begin(), text.end(), '7'), 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '3'), 1);
}

using std::chrono::system_clock;

system_clock::time_point afternoon() {
    using namespace std::chrono;
    return sys_days{2026y / December / 13} + hours{12} + minutes{34} + seconds{56} +
           milliseconds{789};
}

// Seed 45296789, pool of digits and a-z: worked out independently of this code.
TEST(GenerateBatch, ClockSourceGivesKnownBatch) {
    // The clock always reads 12:34:56.789 UTC, so the reseed sets seed 45296789.
    ClockRandom source([] { return afternoon(); });
    const Options options = counts(3, 8);
    EXPECT_EQ(generateBatch(options, test::kDigits + test::kLatinLower, source),
              "h9c0pg3i\r\nt35yxzx9\r\n5m6mvj7p");
}

TEST(GenerateBatch, SameClockReadingGivesSameBatch) {
    ClockRandom source([] { return afternoon(); });
    const Options options = counts(20, 16);
    const std::string pool = test::kDigits + test::kLatinLower;
    const std::string first = generateBatch(options, pool, source);
    // The second batch reseeds from the same reading, so its draws repeat those of the first
    // batch.
    EXPECT_EQ(generateBatch(options, pool, source), first);
}

// KStrok x KSimv draws, no more: the source ends on the state that many steps after the seed.
TEST(GenerateBatch, ClockSourceStepsOncePerCharacter) {
    ClockRandom source([] { return afternoon(); });
    generateBatch(counts(7, 13), "abc", source);

    // 7 × 13 = 91 steps from the reseed value. Bound 0 is enough because the state step does not
    // depend on the bound.
    ClockRandom stepper;
    stepper.setSeed(45296789);
    for (int k = 0; k < 7 * 13; ++k)
        stepper.draw(0);
    EXPECT_EQ(source.seed(), stepper.seed());
}

} // namespace
} // namespace korvel
