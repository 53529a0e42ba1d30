/*
 * Tests ProfileContent, which holds a settings file's bytes and finds or sets keys as
 * code-page-1251 text. Read cases build files with utf16LeFile, or give raw 8-bit bytes, and
 * compare what find returns for a key in the Option section. Write cases call set on one key and
 * compare bytes() exactly, so the file keeps its encoding and every other line keeps its bytes. A
 * last test passes every UTF-16 code unit through unchanged.
 */
#include "settings/ProfileContent.h"

#include "support/Utf16File.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace korvel {
namespace {

using test::utf16LeFile;

// ---- Reading: a UTF-16LE file reads as the window and Windows' 8-bit functions read it ----------

struct ReadCase {
    // One read: the raw file bytes, the key to look up, and the expected value, or nullopt when
    // the key is absent.
    const char* name;
    std::string file;
    const char* key;
    std::optional<std::string> expected; // code-page-1251 bytes
};

// Prints only the name, since the file holds binary UTF-16 bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileContentReadTest : public testing::TestWithParam<ReadCase> {};

// Looks up the key in the Option section and compares the optional result, so a missing key must
// give nullopt and not an empty string.
TEST_P(ProfileContentReadTest, FindsTheValueInCodePage1251) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(ProfileContent(c.file).find("Option", c.key), c.expected);
}

// A surrogate pair becomes one '?', while each lone surrogate becomes its own. Section and key
// names match regardless of case and surrounding spaces, and quotes are stripped but the spaces
// inside them are kept. A NUL ends the value, a lone CR ends a line, and an odd final byte is not
// part of the value. A file without the mark is read as it is.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileContentReadTest,
    testing::Values(
        ReadCase{"utf16_number", utf16LeFile(u"[Option]\r\nKSimv=12\r\n"), "KSimv", "12"},
        ReadCase{"utf16_russian_and_symbols", utf16LeFile(u"[Option]\r\nOther=№€Ёя@\r\n"), "Other",
                 "\xB9\x88\xA8\xFF@"},
        ReadCase{"outside_the_code_page_reads_as_question_mark",
                 utf16LeFile(u"[Option]\r\nOther=a✓b日\r\n"), "Other", "a?b?"},
        ReadCase{"surrogate_pair_is_one_character", utf16LeFile(u"[Option]\r\nOther=a🔑b\r\n"),
                 "Other", "a?b"},
        ReadCase{"lone_surrogate", utf16LeFile(u"[Option]\r\nOther=a\xDC00\xD800\r\n"), "Other",
                 "a??"},
        ReadCase{"u0098_is_the_byte_without_character",
                 utf16LeFile(u"[Option]\r\nOther=\x0098x\r\n"), "Other", "\x98x"},
        ReadCase{"read_rules_as_for_8_bit_text",
                 utf16LeFile(u"; ✓\r\n[ oPTION ] ✓\r\n ksimv = \" 7 \" \r\n"), "KSimv", " 7 "},
        ReadCase{"nul_ends_the_value", utf16LeFile(std::u16string(u"[Option]\r\nOther=ab\0cd", 21)),
                 "Other", "ab"},
        ReadCase{"lone_cr_ends_lines", utf16LeFile(u"[Option]\rKSimv=4\rCB_S=1"), "CB_S", "1"},
        ReadCase{"odd_last_byte_is_no_unit", utf16LeFile(u"[Option]\r\nKSimv=12") + "3", "KSimv",
                 "12"},
        ReadCase{"missing_key", utf16LeFile(u"[Option]\r\nKSimv=12\r\n"), "KStrok", std::nullopt},
        ReadCase{"only_the_mark", "\xFF\xFE", "KSimv", std::nullopt},
        ReadCase{"code_page_1251_as_it_is", "[Option]\r\nOther=\xB9\x98\xFF\r\n", "Other",
                 "\xB9\x98\xFF"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Writing: the file keeps its form, and every line but the one written keeps its bytes ------

struct WriteCase {
    // One write: the file before, the key and its value as code-page-1251 bytes, and the exact
    // bytes expected after.
    const char* name;
    std::string before;
    const char* key;
    std::string value; // code-page-1251 bytes
    std::string after;
};

// Prints only the name, since before and after hold binary bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileContentWriteTest : public testing::TestWithParam<WriteCase> {};

// After set, bytes() must equal the expected file exactly, and find must return the value just
// written.
TEST_P(ProfileContentWriteTest, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    ProfileContent content(c.before);
    content.set("Option", c.key, c.value);
    EXPECT_EQ(content.bytes(), c.after);
    EXPECT_EQ(content.find("Option", c.key), c.value);
}

// Lines no code page can hold: a comment with a check mark and a key (a surrogate pair), another
// section in Japanese, a lone surrogate.
const std::u16string kForeignTop = u"; Пароли ✓ 🔑\r\n";
// Holds Japanese text and a lone surrogate, so the write cases show that lines code page 1251
// cannot hold still survive byte for byte.
const std::u16string kForeignSection = u"[Другое]\r\nзаметка=日本語 \xD800\r\n";

// A new key goes after the section's last key, before its blank line. A new section is appended,
// and the old last line gets its missing CRLF. A file of only the mark gets a new section. Values
// with edge spaces are written quoted. An odd final byte stays last, and an 8-bit file stays
// 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileContentWriteTest,
    testing::Values(
        WriteCase{
            "changed_key",
            utf16LeFile(kForeignTop + u"[Option]\r\nKSimv=12\r\nOther=№✓\r\n" + kForeignSection),
            "KSimv", "30",
            utf16LeFile(kForeignTop + u"[Option]\r\nKSimv=30\r\nOther=№✓\r\n" + kForeignSection)},
        WriteCase{
            "new_key_after_the_sections_last",
            utf16LeFile(kForeignTop + u"[Option]\r\nKSimv=12\r\n\r\n" + kForeignSection), "CB_O",
            "1",
            utf16LeFile(kForeignTop + u"[Option]\r\nKSimv=12\r\nCB_O=1\r\n\r\n" + kForeignSection)},
        WriteCase{"new_section_at_the_end", utf16LeFile(kForeignSection + u"x=✓"), "KSimv", "30",
                  utf16LeFile(kForeignSection + u"x=✓\r\n[Option]\r\nKSimv=30\r\n")},
        WriteCase{"only_the_mark", "\xFF\xFE", "KSimv", "30",
                  utf16LeFile(u"[Option]\r\nKSimv=30\r\n")},
        WriteCase{"value_in_code_page_1251", utf16LeFile(u"[Option]\r\nOther=x\r\n"), "Other",
                  "\xB9\x88\xA8\xFF\x98=;'", utf16LeFile(u"[Option]\r\nOther=№€Ёя\x0098=;'\r\n")},
        WriteCase{"quoted_value", utf16LeFile(u"[Option]\r\nOther=x\r\n"), "Other", " \xB9 ",
                  utf16LeFile(u"[Option]\r\nOther=\" № \"\r\n")},
        WriteCase{"odd_last_byte_stays_last", utf16LeFile(u"[Option]\r\nKSimv=12") + "3", "KSimv",
                  "30", utf16LeFile(u"[Option]\r\nKSimv=30\r\n") + "3"},
        WriteCase{"code_page_1251_stays_8_bit", "[Option]\r\nKSimv=12\r\nOther=\xB9\r\n", "KSimv",
                  "30", "[Option]\r\nKSimv=30\r\nOther=\xB9\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Every unit there is, surrogates in every order among them, and an odd last byte: read and
// written back without a change, they come back as they were.
TEST(ProfileContent, AnyUtf16TextComesBackUnchanged) {
    // First every code unit from 0 to 0xFFFF in order, including lone surrogates.
    std::u16string units;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        units.push_back(static_cast<char16_t>(unit));
    // Then downward through the surrogate range, so low surrogates come before high ones and pairs
    // appear in both orders. The loop stops at 0xD6FF, before the unsigned counter could wrap.
    for (unsigned unit = 0xFFFF; unit >= 0xD700; --unit)
        units.push_back(static_cast<char16_t>(unit));
    // The trailing odd byte checks that a half unit at the end survives as well.
    const std::string file = utf16LeFile(units) + "\x7F";
    // Both the bytes and the UTF-16 form must come back from content that was only read.
    EXPECT_EQ(ProfileContent(file).bytes(), file);
    EXPECT_TRUE(ProfileContent(file).utf16());
}

} // namespace
} // namespace korvel
