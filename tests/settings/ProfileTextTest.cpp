/*
 * Checks the text rules of the settings file on strings alone. findProfileValue gives the value of
 * a key in the first [Option] section: nullopt when the key is absent, and "" when it is present
 * but empty. setProfileValue returns the text with one key's line changed or added, and each write
 * case is also read back, so the quoting a write uses must be undone exactly by the reading rules.
 * profileCanStore tells which values a line can hold.
 */
#include "settings/ProfileText.h"

#include "support/DefaultOther.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace korvel {
namespace {

// ---- Reading: how a hand-edited or earlier version's file reads ---------------------------------

struct ReadCase {
    const char* name;
    std::string content;
    const char* key;
    // nullopt when the key must not be found, told apart from a present empty value "".
    std::optional<std::string> expected;
};

// PrintToString escapes the content, so CRs, tabs and NULs show in a failure message.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.content) << " key " << c.key;
}

class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, FindsValueOfKeyInSectionOption) {
    // The section searched is always Option; only the text and the key vary.
    EXPECT_EQ(findProfileValue(GetParam().content, "Option", GetParam().key), GetParam().expected);
}

constexpr std::nullopt_t kMissing = std::nullopt;

// Read rules, as the cases fix them: spaces, tabs and vertical tabs are trimmed around key and
// value, then one matching pair of outer quotes is removed, so "K \v= \t v w \t" reads "v w".
// Names ignore case, and the first equals sign splits the line. A leading ';' makes a comment but
// '#' does not. CR, LF or CRLF ends a line, and NUL ends a value. Only the first [Option] section
// counts, and its first matching key wins. A UTF-8 mark before the header hides the section.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    testing::Values(
        ReadCase{"EmptyText", "", "K", kMissing},
        ReadCase{"SectionMissing", "[Other]\r\nK=1\r\n", "K", kMissing},
        ReadCase{"KeyMissing", "[Option]\r\nL=1\r\n", "K", kMissing},
        ReadCase{"PresentEmptyValue", "[Option]\r\nK=\r\n", "K", ""},
        // Blanks and quotes
        ReadCase{"BlanksAroundLineKeyAndValue", "[Option]\r\n \t K \v= \t v w \t\r\n", "K", "v w"},
        ReadCase{"DoubleQuotesRemoved", "[Option]\nK=\" v \"\n", "K", " v "},
        ReadCase{"SingleQuotesRemoved", "[Option]\nK=' v '\n", "K", " v "},
        ReadCase{"QuotesInsideBlanks", "[Option]\nK=  \"v\"  \n", "K", "v"},
        ReadCase{"OnlyOnePairRemoved", "[Option]\nK=\"\"v\"\"\n", "K", "\"v\""},
        ReadCase{"TwoQuotesReadEmpty", "[Option]\nK=\"\"\n", "K", ""},
        ReadCase{"LoneOpeningQuoteStays", "[Option]\nK=\"abc\n", "K", "\"abc"},
        ReadCase{"LoneQuoteStays", "[Option]\nK=\"\n", "K", "\""},
        ReadCase{"MismatchedQuotesStay", "[Option]\nK=\"x'\n", "K", "\"x'"},
        ReadCase{"InnerQuotesStay", "[Option]\nK=a\"b'c\n", "K", "a\"b'c"},
        // Splitting and comments
        ReadCase{"OnlyFirstEqualsSplits", "[Option]\nK=b=c\n", "K", "b=c"},
        ReadCase{"SemicolonInValueStays", "[Option]\nK=v ; c\n", "K", "v ; c"},
        ReadCase{"CommentLineIsNoKey", "[Option]\n;K=1\n  ; K=2\nK=3\n", "K", "3"},
        ReadCase{"HashIsNoComment", "[Option]\n#K=1\n", "#K", "1"},
        ReadCase{"LineWithoutEqualsIsNoKey", "[Option]\nK\nK=2\n", "K", "2"},
        ReadCase{"EmptyKeyName", "[Option]\n=v\n", "", "v"},
        // Names
        ReadCase{"SectionNameAnyCase", "[oPTION]\nK=1\n", "K", "1"},
        ReadCase{"KeyNameAnyCase", "[Option]\nksimv=7\n", "KSimv", "7"},
        ReadCase{"BlanksInsideBrackets", "  [ Option ]\nK=1\n", "K", "1"},
        ReadCase{"TextAfterBracketIgnored", "[Option] trailing\nK=1\n", "K", "1"},
        ReadCase{"HeaderWithoutClosingBracket", "[Option\nK=1\n", "K", "1"},
        ReadCase{"OtherSectionEndsOption", "[Option]\n[Else]\nK=1\n", "K", kMissing},
        ReadCase{"LinesBeforeAnySectionIgnored", "K=1\n[Option]\n", "K", kMissing},
        ReadCase{"FirstOfDuplicateKeysWins", "[Option]\nK=1\nk=2\n", "K", "1"},
        ReadCase{"OnlyFirstSectionSearched", "[Option]\nA=1\n[X]\n[Option]\nK=2\n", "K", kMissing},
        ReadCase{"Utf8MarkSpoilsFirstLine", "\xEF\xBB\xBF[Option]\r\nK=1\r\n", "K", kMissing},
        // Line endings
        ReadCase{"CrLfLines", "[Option]\r\nA=1\r\nK=2\r\n", "K", "2"},
        ReadCase{"LfLines", "[Option]\nA=1\nK=2\n", "K", "2"},
        ReadCase{"LoneCrLines", "[Option]\rA=1\rK=2\r", "K", "2"},
        ReadCase{"NoFinalLineBreak", "[Option]\r\nK=2", "K", "2"},
        ReadCase{"BlankLinesBetween", "\r\n[Option]\r\n\r\n\r\nK=2\r\n\r\n", "K", "2"},
        // Odd bytes
        ReadCase{"NulEndsValue", std::string("[Option]\nK=ab\0cd\n", 17), "K", "ab"},
        ReadCase{"Cp1251BytesKept", "[Option]\nK=\xC0\xFF\xB9\n", "K", "\xC0\xFF\xB9"},
        ReadCase{"LongValueWhole", "[Option]\nK=" + std::string(5000, 'z') + "\n", "K",
                 std::string(5000, 'z')}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Writing: where a write puts its line -------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    std::string value;
    // The exact text the write must give.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.before) << " + " << c.key << "=" << c.value;
}

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {};

// Beyond the exact layout, the written value must read back the same, which ties the write's
// quoting to the read rules.
TEST_P(ProfileWriteTest, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    const std::string after = setProfileValue(c.before, "Option", c.key, c.value);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(findProfileValue(after, "Option", c.key), c.value);
}

// Write rules: an empty text becomes an [Option] header and the key line, both ending in CRLF. An
// existing key's line is replaced in place with the file's key spelling, no blanks and CRLF, while
// other lines keep their endings. A new key goes after the section's last key line, ahead of blank
// lines and the next section. With no section, one is appended at the end, after a CRLF if the
// text lacked a final break. A value is double-quoted only when it has blanks at an edge or a
// matching outer pair, so a value already wrapped in double quotes gets a second pair, which
// reading removes again.
INSTANTIATE_TEST_SUITE_P(
    Layout, ProfileWriteTest,
    testing::Values(
        WriteCase{"NewText", "", "CB_N", "1", "[Option]\r\nCB_N=1\r\n"},
        WriteCase{"EmptyValueKeepsKey", "", "Other", "", "[Option]\r\nOther=\r\n"},
        WriteCase{"NewKeyAfterLastKey", "[Option]\r\nA=1\r\nB=2\r\n", "C", "3",
                  "[Option]\r\nA=1\r\nB=2\r\nC=3\r\n"},
        WriteCase{"NewKeyBeforeBlankLineAndNextSection", "[Option]\r\nA=1\r\n\r\n[Else]\r\nC=9\r\n",
                  "C", "3", "[Option]\r\nA=1\r\nC=3\r\n\r\n[Else]\r\nC=9\r\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[Option]\r\n[Else]\r\n", "A", "1",
                  "[Option]\r\nA=1\r\n[Else]\r\n"},
        WriteCase{"ExistingKeyInPlaceKeepsSpelling",
                  "; top\r\n[option]\r\n  ksimv = 5 \r\nKStrok=10\r\n", "KSimv", "7",
                  "; top\r\n[option]\r\nksimv=7\r\nKStrok=10\r\n"},
        WriteCase{"OtherLineEndingsKept", "[Option]\nA=1\nB=2\n", "A", "5",
                  "[Option]\nA=5\r\nB=2\n"},
        WriteCase{"LoneCrLineEndingsKept", "[Option]\rA=1\rB=2", "B", "5",
                  "[Option]\rA=1\rB=5\r\n"},
        WriteCase{"FirstOfDuplicateKeysChanged", "[Option]\r\nA=1\r\na=2\r\n", "A", "5",
                  "[Option]\r\nA=5\r\na=2\r\n"},
        WriteCase{"FirstOfRepeatedSectionsChanged", "[Option]\r\nA=1\r\n[Option]\r\nB=2\r\n", "B",
                  "5", "[Option]\r\nA=1\r\nB=5\r\n[Option]\r\nB=2\r\n"},
        WriteCase{"NewSectionAtEnd", "[Else]\r\nA=1\r\n", "A", "2",
                  "[Else]\r\nA=1\r\n[Option]\r\nA=2\r\n"},
        WriteCase{"LineBreakAddedBeforeNewSection", "[Else]\r\nA=1", "A", "2",
                  "[Else]\r\nA=1\r\n[Option]\r\nA=2\r\n"},
        WriteCase{"LineBreakAddedBeforeNewKey", "[Option]\nA=1", "B", "2",
                  "[Option]\nA=1\r\nB=2\r\n"},
        WriteCase{"CommentsAndForeignKeysKept",
                  "; settings\r\n[Option]\r\n; why\r\nFoo=bar\r\nCB_N=0\r\n\r\n[Else]\r\nx=y\r\n",
                  "CB_N", "1",
                  "; settings\r\n[Option]\r\n; why\r\nFoo=bar\r\nCB_N=1\r\n\r\n[Else]\r\nx=y\r\n"},
        WriteCase{"KeysBeforeAnySectionIgnored", "CB_N=0\r\n", "CB_N", "1",
                  "CB_N=0\r\n[Option]\r\nCB_N=1\r\n"},
        WriteCase{"EdgeBlanksQuoted", "", "Other", " a b ", "[Option]\r\nOther=\" a b \"\r\n"},
        WriteCase{"TabAtEndQuoted", "", "Other", "ab\t", "[Option]\r\nOther=\"ab\t\"\r\n"},
        WriteCase{"WrappingDoubleQuotesQuoted", "", "Other", "\"q\"",
                  "[Option]\r\nOther=\"\"q\"\"\r\n"},
        WriteCase{"WrappingSingleQuotesQuoted", "", "Other", "'q'",
                  "[Option]\r\nOther=\"'q'\"\r\n"},
        WriteCase{"InnerQuotesNotQuoted", "", "Other", "\"a'", "[Option]\r\nOther=\"a'\r\n"},
        WriteCase{"LoneQuoteNotQuoted", "", "Other", "\"", "[Option]\r\nOther=\"\r\n"},
        WriteCase{"DefaultTextUnquoted", "", "Other", test::kDefaultOther,
                  "[Option]\r\nOther=" + test::kDefaultOther + "\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Only CR, LF and NUL are refused: under the read rules the first two end the line and NUL ends
// the value, so a value holding one cannot read back whole. Blanks, '=', ';', quotes and high
// bytes all can.
TEST(ProfileCanStoreTest, RefusesOnlyLineBreaksAndNul) {
    EXPECT_TRUE(profileCanStore(""));
    EXPECT_TRUE(profileCanStore(" \t=;\"'\xFF"));
    EXPECT_FALSE(profileCanStore("a\rb"));
    EXPECT_FALSE(profileCanStore("a\nb"));
    EXPECT_FALSE(profileCanStore(std::string("a\0b", 3)));
}

} // namespace
} // namespace korvel
