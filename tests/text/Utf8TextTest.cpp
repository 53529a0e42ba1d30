#include "text/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace korvel {
namespace {

struct DecodeCase {
    std::string name;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
    std::string_view bytes;
    std::optional<std::u32string> text; // nothing: refused
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, TakesWellFormedTextOnly) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decodeUtf8(c.bytes), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Utf8Decode,
    testing::Values(DecodeCase{"empty", "", U""},
                    DecodeCase{"every length", "a\xD0\xAF\xE2\x82\xAC\xF0\x9F\x98\x80",
                               U"a\u042F\u20AC\U0001F600"},
                    DecodeCase{"overlong slash", "\xC0\xAF", std::nullopt},
                    DecodeCase{"overlong three bytes", "\xE0\x80\xAF", std::nullopt},
                    DecodeCase{"surrogate", "\xED\xA0\x80", std::nullopt},
                    DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
                    DecodeCase{"cut at the end", "ab\xD0", std::nullopt},
                    DecodeCase{"stray continuation", "\x80", std::nullopt},
                    DecodeCase{"lead without continuation", "\xD0z", std::nullopt}));

struct ConversionCase {
    std::string name;
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
    std::string_view utf8;
    std::string bytes;                 // the bytes before the first unmappable character
    std::optional<std::size_t> offset; // where that character starts, if there is one
    char32_t codePoint = 0;
};

class Utf8ToCp1251Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToCp1251Conversion, ReportsTheFirstCharacterTheCodePageLacks) {
    const ConversionCase& c = GetParam();
    const std::optional<Cp1251Conversion> result = utf8ToCp1251(c.utf8);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->bytes, c.bytes);
    ASSERT_EQ(result->unmappable.has_value(), c.offset.has_value());
    if (c.offset) {
        EXPECT_EQ(result->unmappable->offset, *c.offset);
        EXPECT_EQ(result->unmappable->codePoint, c.codePoint);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToCp1251Conversion,
    testing::Values(
        ConversionCase{"empty", "", "", std::nullopt},
        ConversionCase{"Latin, Russian and the irregular half", "aЯя№€«", "a\xDF\xFF\xB9\x88\xAB",
                       std::nullopt},
        // The offset counts the bytes of the two-byte letters before it, not characters.
        ConversionCase{"Greek after Russian", "ЯяΩw", "\xDF\xFF", 4, U'\u03A9'},
        ConversionCase{"only the first is reported", "ωΩ", "", 0, U'\u03C9'},
        ConversionCase{"beyond the basic plane", "x\U0001F600", "x", 1, U'\U0001F600'},
        // U+0098 is no character of the code page: its byte 0x98 decodes to U+FFFD.
        ConversionCase{"U+0098", "a\u0098", "a", 1, U'\u0098'}));

TEST(Utf8ToCp1251, RefusesTextThatIsNotUtf8) {
    EXPECT_FALSE(utf8ToCp1251("abc\xFF").has_value());
    EXPECT_FALSE(utf8ToCp1251("\xC0\xAF").has_value());
}

TEST(Cp1251ToUtf8, EveryByteRoundTripsButTheOneWithoutCharacter) {
    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<Cp1251Conversion> back = utf8ToCp1251(cp1251ToUtf8(byte));
        ASSERT_TRUE(back.has_value()) << b;
        if (b == 0x98) {
            EXPECT_EQ(back->unmappable->codePoint, U'\uFFFD');
            continue;
        }
        EXPECT_EQ(back->bytes, byte) << b;
        EXPECT_FALSE(back->unmappable.has_value()) << b;
    }
}

} // namespace
} // namespace korvel
