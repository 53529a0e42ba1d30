/*
 * Checks parseInteger against a table where each text either reads as a signed 32-bit value or
 * gives nothing. The rows fix the syntax: spaces may come only before the number, and a sign is
 * allowed only with decimal. Hexadecimal follows $, x, X, 0x or 0X, and up to 32 significant bits
 * are read as a two's-complement pattern. Nothing may follow the digits.
 */
#include "settings/IntegerSyntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace korvel {
namespace {

// One row: name labels the test, and expected is nullopt when the text must be refused.
struct IntegerCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected;
};

// gtest prints the parameter through this function, so a failing row shows its input text in
// quotes.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class IntegerSyntaxTest : public testing::TestWithParam<IntegerCase> {};

// Optionals compare equal only when both are empty or both hold the same number, so a refused text
// that yields any number fails.
TEST_P(IntegerSyntaxTest, ReadsTextAsSigned32BitNumberOrNothing) {
    EXPECT_EQ(parseInteger(GetParam().text), GetParam().expected);
}

// A named nullopt to keep the rows short. It converts to an empty std::optional<std::int32_t>.
constexpr std::nullopt_t kNone = std::nullopt;

// Decimal stays within range: "2147483648" is refused while "-2147483648" fits. Hex is read as a
// bit pattern: "$FFFFFFFF" is -1 and "x80000000" is INT32_MIN. Leading zeros do not count toward
// the eight digits, but "$100000000" has nine significant digits and is refused. EmbeddedNul is
// built with length 3 so the NUL stays inside the text.
INSTANTIATE_TEST_SUITE_P(
    Rules, IntegerSyntaxTest,
    testing::Values(
        // Decimal
        IntegerCase{"Zero", "0", 0}, IntegerCase{"Plain", "5", 5}, IntegerCase{"PlusSign", "+5", 5},
        IntegerCase{"MinusSign", "-3", -3}, IntegerCase{"LeadingZerosAreNotOctal", "007", 7},
        IntegerCase{"ManyLeadingZeros", "-0000000000000000000012", -12},
        IntegerCase{"LargestValue", "2147483647", 2147483647},
        IntegerCase{"JustAboveRange", "2147483648", kNone},
        IntegerCase{"SmallestValue", "-2147483648", INT32_MIN},
        IntegerCase{"JustBelowRange", "-2147483649", kNone},
        IntegerCase{"FarBeyondRange", "99999999999999999999999", kNone},
        // Blanks: only spaces, and only before the number
        IntegerCase{"LeadingBlank", " 5", 5}, IntegerCase{"ManyLeadingBlanks", "     -5", -5},
        IntegerCase{"TrailingBlank", "5 ", kNone}, IntegerCase{"BlankAfterSign", "- 5", kNone},
        IntegerCase{"LeadingTab", "\t5", kNone}, IntegerCase{"Empty", "", kNone},
        IntegerCase{"OnlyBlanks", "   ", kNone},
        // Hexadecimal after each prefix
        IntegerCase{"DollarPrefix", "$A", 10}, IntegerCase{"DollarPrefix10", "$10", 16},
        IntegerCase{"LowerXPrefix", "x10", 16}, IntegerCase{"UpperXPrefix", "X10", 16},
        IntegerCase{"ZeroLowerXPrefix", "0x10", 16}, IntegerCase{"ZeroUpperXPrefix", "0X10", 16},
        IntegerCase{"MixedCaseDigits", "$aBcDeF", 0xABCDEF},
        IntegerCase{"BlanksBeforePrefix", "  $1F", 31},
        IntegerCase{"EightFsReadMinusOne", "$FFFFFFFF", -1},
        IntegerCase{"EightFsAfterZeroX", "0xFFFFFFFF", -1},
        IntegerCase{"HighBitSet", "x80000000", INT32_MIN},
        IntegerCase{"LargestPositiveHex", "$7FFFFFFF", 2147483647},
        IntegerCase{"LeadingZerosDoNotCount", "$00000000000000FFFFFFFF", -1},
        IntegerCase{"NineDigits", "$100000000", kNone}, IntegerCase{"NineFs", "0xFFFFFFFFF", kNone},
        // Prefixes and signs that do not make a number
        IntegerCase{"LoneMinus", "-", kNone}, IntegerCase{"LonePlus", "+", kNone},
        IntegerCase{"LoneDollar", "$", kNone}, IntegerCase{"LoneX", "x", kNone},
        IntegerCase{"ZeroXWithoutDigits", "0x", kNone},
        IntegerCase{"MinusBeforeDollar", "-$10", kNone},
        IntegerCase{"PlusBeforeZeroX", "+0x10", kNone}, IntegerCase{"DoublePrefix", "$0x10", kNone},
        IntegerCase{"DoubleZeroBeforeX", "00x10", kNone},
        IntegerCase{"HexDigitsWithoutPrefix", "FF", kNone},
        IntegerCase{"NonHexAfterPrefix", "$1G", kNone},
        IntegerCase{"BlankAfterPrefix", "$ 1", kNone},
        // Anything else anywhere
        IntegerCase{"DecimalPoint", "1.5", kNone}, IntegerCase{"DoubleSign", "--5", kNone},
        IntegerCase{"Word", "abc", kNone}, IntegerCase{"TrailingLetter", "12a", kNone},
        IntegerCase{"EmbeddedNul",
                    std::string("1\0"
                                "2",
                                3),
                    kNone},
        IntegerCase{"Exponent", "1e3", kNone}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvel
