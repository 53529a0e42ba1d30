/*
 * Tests the code-page conversion. EncodeCp1251Char maps one UTF-16 unit to its byte or to nothing.
 * EncodeCp1251 fails a whole text if any unit cannot be mapped. DecodeCp1251 turns bytes back into
 * UTF-16, either into a new string or into a caller's buffer. The single-character cases also
 * round-trip through DecodeCp1251, and on glibc every byte is checked against iconv's CP1251
 * converter.
 */
#include "generation/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#if defined(__GLIBC__)
#include <iconv.h>
#endif

namespace korvel {
namespace {

struct CharCase {
    std::string name;
    friend void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }
    char16_t unit;
    std::optional<unsigned char> byte; // nothing: the code page cannot hold it
};

class Cp1251Char : public testing::TestWithParam<CharCase> {};

TEST_P(Cp1251Char, EncodesOrReportsUnrepresentable) {
    const CharCase& c = GetParam();
    const std::optional<char> byte = EncodeCp1251Char(c.unit);
    // Representability must agree before the byte is read: ASSERT stops here on a mismatch, so an
    // empty optional is never dereferenced.
    ASSERT_EQ(byte.has_value(), c.byte.has_value());
    if (!c.byte)
        return;
    EXPECT_EQ(static_cast<unsigned char>(*byte), *c.byte);
    EXPECT_EQ(DecodeCp1251(std::string(1, *byte)), std::u16string(1, c.unit));
}

// The mapped cases cover ASCII, both Russian alphabets at 0xC0 to 0xFF, Ё and ё outside that run,
// and punctuation between 0x80 and 0xBF. The unmapped ones include a lone high surrogate, which is
// not a character on its own.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1251Char,
    testing::Values(CharCase{"Nul", u'\0', 0x00}, CharCase{"LatinA", u'a', 0x61},
                    CharCase{"Delete", u'\x7F', 0x7F}, CharCase{"RussianA", u'А', 0xC0},
                    CharCase{"RussianYaUpper", u'Я', 0xDF}, CharCase{"RussianALower", u'а', 0xE0},
                    CharCase{"RussianYaLower", u'я', 0xFF}, CharCase{"YoUpper", u'Ё', 0xA8},
                    CharCase{"YoLower", u'ё', 0xB8}, CharCase{"Euro", u'€', 0x88},
                    CharCase{"Numero", u'№', 0xB9}, CharCase{"NoBreakSpace", u'\u00A0', 0xA0},
                    CharCase{"UkrainianGhe", u'Ґ', 0xA5}, CharCase{"EmDash", u'—', 0x97},
                    // No character stands at 0x98; its Latin-1 twin has no place either.
                    CharCase{"C1AtByte98", u'\u0098', std::nullopt},
                    CharCase{"Replacement", u'\uFFFD', std::nullopt},
                    CharCase{"LatinEAcute", u'é', std::nullopt},
                    CharCase{"Cjk", u'中', std::nullopt},
                    CharCase{"HighSurrogate", static_cast<char16_t>(0xD83D), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(Cp1251, UnrepresentableCharacterFailsTheWholeText) {
    EXPECT_EQ(EncodeCp1251(u"Пароль №1"), std::optional<std::string>("\xCF\xE0\xF0\xEE\xEB\xFC \xB9"
                                                                     "1"));
    EXPECT_EQ(EncodeCp1251(u"abc中"), std::nullopt); // never "abc?"
    // The emoji takes two UTF-16 units, a surrogate pair, and the code page holds neither of them.
    EXPECT_EQ(EncodeCp1251(u"x😀"), std::nullopt);
    // Empty input is a success with empty text, not a failure.
    EXPECT_EQ(EncodeCp1251(u""), std::optional<std::string>(""));
}

TEST(Cp1251, EveryByteButThe98RoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = DecodeCp1251(all);
    ASSERT_EQ(text.size(), 256u);
    // 0x98 decodes to U+FFFD, which no byte encodes, so that byte alone is skipped in the round
    // trip.
    EXPECT_EQ(text[0x98], u'\uFFFD');
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const std::optional<char> back = EncodeCp1251Char(text[static_cast<std::size_t>(b)]);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(*back), b);
    }
}

TEST(Cp1251, DecodeIntoCallersBuffer) {
    // The buffer is sized to the three input bytes beforehand, and every # in it must be
    // overwritten.
    std::u16string out(3, u'#');
    DecodeCp1251("\xC0z\x98", out);
    EXPECT_EQ(out, u"Аz\uFFFD");
}

#if defined(__GLIBC__)
// The table against the C library's own converter, byte by byte.
TEST(Cp1251, AgreesWithSystemConverter) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inp = &in;
        std::size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        const bool converted =
            iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
        // Calling iconv with null pointers resets the converter's state, so a byte that failed
        // cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::u16string ours = DecodeCp1251(std::string(1, in));
        if (!converted) {
            EXPECT_EQ(ours, u"\uFFFD") << "byte " << b;
            continue;
        }
        // Every convertible byte must give exactly one UTF-16LE unit, which uses 2 of the 4 output
        // bytes; the two bytes are then joined little-endian.
        ASSERT_EQ(outLeft, 2u) << "byte " << b;
        EXPECT_EQ(ours[0], static_cast<char16_t>(out[0] | (out[1] << 8))) << "byte " << b;
    }
    iconv_close(cd);
}
#endif

} // namespace
} // namespace korvel
