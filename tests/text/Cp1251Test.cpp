#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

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
    const std::optional<char> byte = encodeCp1251Char(c.unit);
    ASSERT_EQ(byte.has_value(), c.byte.has_value());
    if (!c.byte)
        return;
    EXPECT_EQ(static_cast<unsigned char>(*byte), *c.byte);
    EXPECT_EQ(decodeCp1251(std::string(1, *byte)), std::u16string(1, c.unit));
}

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
    EXPECT_EQ(encodeCp1251(u"Пароль №1"), std::optional<std::string>("\xCF\xE0\xF0\xEE\xEB\xFC \xB9"
                                                                     "1"));
    EXPECT_EQ(encodeCp1251(u"abc中"), std::nullopt); // never "abc?"
    EXPECT_EQ(encodeCp1251(u"x😀"), std::nullopt);
    EXPECT_EQ(encodeCp1251(u""), std::optional<std::string>(""));
}

TEST(Cp1251, EveryByteButThe98RoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = decodeCp1251(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0x98], u'\uFFFD');
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const std::optional<char> back = encodeCp1251Char(text[static_cast<std::size_t>(b)]);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(*back), b);
    }
}

// Exactly the bytes of no character one can see or type: a password never holds them, whatever
// a settings file carries.
TEST(Cp1251, PasswordBytesAreAllButControlsAnd98) {
    for (int b = 0; b < 256; ++b) {
        const bool refused = b < 0x20 || b == 0x7F || b == 0x98;
        EXPECT_EQ(isPasswordByte(static_cast<char>(b)), !refused) << "byte " << b;
    }
}

TEST(Cp1251, DecodeIntoCallersBuffer) {
    std::u16string out(3, u'#');
    decodeCp1251("\xC0z\x98", out);
    EXPECT_EQ(out, u"Аz\uFFFD");
}

// ---- The display text: decoded, each CR LF one LF ---------------------------------------------

std::u16string decodeLines(std::string_view bytes) {
    std::u16string out(bytes.size(), u'#');
    out.resize(decodeCp1251Lines(bytes, out));
    return out;
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class Cp1251Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Cp1251Lines, DecodesAndJoinsLineEnds) {
    EXPECT_EQ(decodeLines(GetParam().bytes), GetParam().text);
}

// Sixteen ASCII letters: one block of the fast path.
const std::string k16 = "abcdefghijklmnop";
const std::u16string k16Text = u"abcdefghijklmnop";

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1251Lines,
    testing::Values(LinesCase{"Empty", "", u""}, LinesCase{"CrLfBecomesLf", "ab\r\ncd", u"ab\ncd"},
                    LinesCase{"LoneLfStays", "ab\ncd", u"ab\ncd"},
                    LinesCase{"LoneCrStays", "ab\rcd", u"ab\rcd"},
                    LinesCase{"CrAtEndStays", "ab\r", u"ab\r"},
                    LinesCase{"CrCrLfKeepsTheFirst", "\r\r\n", u"\r\n"},
                    LinesCase{"OnlyBreaks", "\r\n\r\n", u"\n\n"},
                    LinesCase{"Cyrillic", "\xCF\xE0\xF0\xEE\xEB\xFC\r\n\xA8", u"Пароль\nЁ"},
                    LinesCase{"UnassignedByte", "a\x98z", u"a\uFFFDz"},
                    LinesCase{"AsciiBlockThenBreak", k16 + "\r\n" + k16, k16Text + u"\n" + k16Text},
                    LinesCase{"BreakAcrossBlockEdge", k16.substr(0, 15) + "\r\n" + k16,
                              k16Text.substr(0, 15) + u"\n" + k16Text},
                    LinesCase{"NonAsciiAtBlockEnd", k16.substr(0, 15) + "\xFF" + k16,
                              k16Text.substr(0, 15) + u"я" + k16Text},
                    LinesCase{"NonAsciiAtBlockStart", "\xC0" + k16.substr(1) + k16,
                              u"А" + k16Text.substr(1) + k16Text}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// Every length and break position around the blocks, against a plain decode and a second pass.
TEST(Cp1251, DecodeLinesAgreesWithTwoPasses) {
    std::uint32_t state = 1;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const std::size_t length = static_cast<std::size_t>(round % 70);
        for (std::size_t i = 0; i < length; ++i) {
            state = state * 1103515245U + 12345U;
            const auto pick = (state >> 16) % 20;
            bytes.push_back(pick == 0   ? '\r'
                            : pick == 1 ? '\n'
                            : pick == 2 ? '\xE9'
                                        : static_cast<char>('a' + pick));
        }
        std::u16string expected;
        const std::u16string decoded = decodeCp1251(bytes);
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            if (decoded[i] == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n')
                continue;
            expected.push_back(decoded[i]);
        }
        ASSERT_EQ(decodeLines(bytes), expected) << "round " << round;
    }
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
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::u16string ours = decodeCp1251(std::string(1, in));
        if (!converted) {
            EXPECT_EQ(ours, u"\uFFFD") << "byte " << b;
            continue;
        }
        ASSERT_EQ(outLeft, 2u) << "byte " << b;
        EXPECT_EQ(ours[0], static_cast<char16_t>(out[0] | (out[1] << 8))) << "byte " << b;
    }
    iconv_close(cd);
}
#endif

} // namespace
} // namespace korvel
