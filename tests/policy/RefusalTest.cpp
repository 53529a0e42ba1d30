// What the policy refuses, as values: the reason and the details a message is made of.

#include "policy/PassphrasePolicy.h"
#include "policy/PasswordPolicy.h"
#include "policy/WordList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace korvel {
namespace {

using Reason = PasswordRefusal::Reason;

// Builds choices whose only group is Digits. The groups are cleared first, so any group that
// PasswordChoices switches on by default is dropped; then Digits is set along with the length.
// Each case below starts from here and adds the one thing it wants refused.
PasswordChoices digits(std::uint32_t length) {
    PasswordChoices choices;
    choices.options.groups = {};
    choices.options.set(CharacterGroup::Digits, true);
    choices.shape.length = length;
    return choices;
}

// One refused set of choices. The name becomes the test's suffix. The choices are a factory, not a
// value, because the test builds them twice: once to settle and once to read the length back for
// the rarity check.
struct RefusedCase {
    std::string name;
    std::function<PasswordChoices()> choices;
    PasswordRefusal expected; // share and draws are checked against the limit only
};

// Runs once for each RefusedCase given by the instantiation below.
class PasswordRefusals : public testing::TestWithParam<RefusedCase> {};

// Settles the case's choices and requires a refusal. Each detail field must then equal the
// expectation. A case built with expect() therefore also demands that every field it leaves alone
// keeps its default.
TEST_P(PasswordRefusals, NameTheReasonAndItsFigures) {
    const RefusedCase& c = GetParam();
    const auto settled = PasswordPolicy::settle(c.choices());
    // get_if gives null when settle accepted the choices. The ASSERT ends the test there, so the
    // field reads below never go through a null pointer.
    const auto* refusal = std::get_if<PasswordRefusal>(&settled);
    ASSERT_NE(refusal, nullptr) << "accepted";
    EXPECT_EQ(refusal->reason, c.expected.reason);
    EXPECT_EQ(refusal->kind, c.expected.kind);
    EXPECT_EQ(refusal->byMinimum, c.expected.byMinimum);
    EXPECT_EQ(refusal->length, c.expected.length);
    EXPECT_EQ(refusal->groups, c.expected.groups);
    EXPECT_EQ(refusal->shortest, c.expected.shortest);
    // For the two rarity reasons, share is not compared exactly but only bounded, as the comment
    // on expected says.
    if (c.expected.reason == Reason::RareAtMost || c.expected.reason == Reason::Rare) {
        // Past the limit of drawn characters per password kept.
        EXPECT_GT(refusal->share, 0);
        // The product is compared in long double, so the length is cast up to match. For
        // too_rare_by_the_bound the length is 101, so share times kMaxDrawsPerPassword must come
        // out below 101.
        EXPECT_LT(refusal->share * PasswordPolicy::kMaxDrawsPerPassword,
                  static_cast<long double>(c.choices().shape.length));
    }
}

// A refusal with only the reason set. Kind, byMinimum, length, groups and shortest keep their
// defaults, and the test demands those defaults too.
PasswordRefusal expect(Reason reason) {
    PasswordRefusal r;
    r.reason = reason;
    return r;
}

// The last lambda names each instance after RefusedCase::name, so a failure reports the case by
// name.
INSTANTIATE_TEST_SUITE_P(
    Policy, PasswordRefusals,
    testing::Values(RefusedCase{"no_groups",
                                [] {
                                    // digits() switched Digits on, and this clears it again, so no
                                    // group at all is chosen: NoGroups.
                                    PasswordChoices c = digits(5);
                                    c.options.groups = {};
                                    return c;
                                },
                                expect(Reason::NoGroups)},
                    RefusedCase{"everything_excluded",
                                [] {
                                    PasswordChoices c = digits(5);
                                    // Excluding all ten digits empties the only group. There is no
                                    // minimum and everyGroup is off, so the refusal is NothingLeft
                                    // rather than GroupEmptied as in the cases further down.
                                    c.excluded = "0123456789";
                                    return c;
                                },
                                expect(Reason::NothingLeft)},
                    RefusedCase{"look_alikes_and_exclusions_together",
                                [] {
                                    PasswordChoices c = digits(5);
                                    // Neither these exclusions nor the look-alikes alone cover
                                    // every digit, but together they leave no digit, so the pool
                                    // is empty.
                                    c.excluded = "34679";
                                    c.noSimilar = true; // 0 1 2 5 6 8
                                    return c;
                                },
                                expect(Reason::NothingLeft)},
                    RefusedCase{"fewer_characters_than_groups",
                                [] {
                                    // Two characters cannot hold one of each of three chosen
                                    // groups once everyGroup is set. The refusal carries both
                                    // figures: length 2 and groups 3.
                                    PasswordChoices c = digits(2);
                                    c.options.set(CharacterGroup::LatinLower, true);
                                    c.options.set(CharacterGroup::LatinUpper, true);
                                    c.everyGroup = true;
                                    return c;
                                },
                                [] {
                                    // The trailing () runs this lambda at once, so expected is a
                                    // finished value. The choices lambda above is not run; it is
                                    // stored in the std::function.
                                    PasswordRefusal r = expect(Reason::FewerThanGroups);
                                    r.length = 2;
                                    r.groups = 3;
                                    return r;
                                }()},
                    RefusedCase{"minimum_of_a_group_not_chosen",
                                [] {
                                    PasswordChoices c = digits(5);
                                    // A minimum for LatinLower, which was never switched on, gives
                                    // GroupNotChosen. Kind is the group's index, and byMinimum
                                    // stays at its default.
                                    c.minimums[indexOf(CharacterGroup::LatinLower)] = 2;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::GroupNotChosen);
                                    r.kind = indexOf(CharacterGroup::LatinLower);
                                    return r;
                                }()},
                    RefusedCase{"minimum_of_a_group_emptied",
                                [] {
                                    // LatinLower keeps the pool from being empty. The minimum of
                                    // one digit then meets a Digits group that the exclusions
                                    // emptied, so byMinimum is set and kind is left at its
                                    // default.
                                    PasswordChoices c = digits(5);
                                    c.options.set(CharacterGroup::LatinLower, true);
                                    c.excluded = "0123456789";
                                    c.minimums[indexOf(CharacterGroup::Digits)] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::GroupEmptied);
                                    r.byMinimum = true;
                                    return r;
                                }()},
                    RefusedCase{"every_group_with_one_emptied",
                                [] {
                                    // The group is emptied in the same way, but here everyGroup
                                    // asks for it rather than a minimum. So kind names LatinLower
                                    // and byMinimum stays false.
                                    PasswordChoices c = digits(5);
                                    c.options.set(CharacterGroup::LatinLower, true);
                                    c.excluded = "abcdefghijklmnopqrstuvwxyz";
                                    c.everyGroup = true;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::GroupEmptied);
                                    r.kind = indexOf(CharacterGroup::LatinLower);
                                    return r;
                                }()},
                    RefusedCase{"other_symbols_emptied",
                                [] {
                                    // Other symbols are a group of their own, indexed by
                                    // kOtherKind. Their only symbol is excluded while a minimum
                                    // asks for one, so the refusal carries both kind and
                                    // byMinimum.
                                    PasswordChoices c = digits(5);
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "#";
                                    c.excluded = "#";
                                    c.minimums[CharacterGroups::kOtherKind] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::GroupEmptied);
                                    r.kind = CharacterGroups::kOtherKind;
                                    r.byMinimum = true;
                                    return r;
                                }()},
                    // A text of control bytes gives the pool no character: it is no group.
                    RefusedCase{"other_symbols_of_control_bytes",
                                [] {
                                    // Because this text adds no character, the minimum meets a
                                    // group that never existed. The result is GroupNotChosen, not
                                    // GroupEmptied as in the case above.
                                    PasswordChoices c = digits(5);
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "\x1B\x07\x7F\x98";
                                    c.minimums[CharacterGroups::kOtherKind] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::GroupNotChosen);
                                    r.kind = CharacterGroups::kOtherKind;
                                    return r;
                                }()},
                    RefusedCase{"only_other_symbols_of_control_bytes",
                                [] {
                                    // With no named group and other symbols that give nothing, the
                                    // refusal is NoGroups, the same as having nothing chosen at
                                    // all.
                                    PasswordChoices c = digits(5);
                                    c.options.groups = {};
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "\x1B\x98";
                                    return c;
                                },
                                expect(Reason::NoGroups)},
                    RefusedCase{"minimums_longer_than_the_password",
                                [] {
                                    // A minimum of 5 digits in a 3-character password: shortest
                                    // reports the 5 that the minimums need, and length reports the
                                    // 3 that was asked for.
                                    PasswordChoices c = digits(3);
                                    c.minimums[indexOf(CharacterGroup::Digits)] = 5;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = expect(Reason::TooShort);
                                    r.shortest = 5;
                                    r.length = 3;
                                    return r;
                                }()},
                    RefusedCase{"too_rare_by_the_bound",
                                [] {
                                    // Length 101 with 100 digits required leaves one free
                                    // position. The expected RareAtMost reason also turns on the
                                    // share bound in the test, so share times kMaxDrawsPerPassword
                                    // must stay below 101.
                                    PasswordChoices c = digits(101);
                                    c.options.set(CharacterGroup::LatinLower, true);
                                    c.minimums[indexOf(CharacterGroup::Digits)] = 100;
                                    return c;
                                },
                                expect(Reason::RareAtMost)}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The accepted counterpart: 8 characters, two groups, and everyGroup. settle gives a
// PasswordPolicy, and law().accepted comes out strictly below 1.0L.
TEST(PasswordPolicy, SettlesWhatCanBeMade) {
    PasswordChoices c = digits(8);
    c.options.set(CharacterGroup::LatinLower, true);
    c.everyGroup = true;
    const auto settled = PasswordPolicy::settle(c);
    ASSERT_TRUE(std::holds_alternative<PasswordPolicy>(settled));
    EXPECT_LT(std::get<PasswordPolicy>(settled).law().accepted, 1.0L);
}

// Parses the bytes and takes the WordList alternative. std::get throws bad_variant_access if the
// bytes are refused, which fails the calling test.
WordList words(std::string_view bytes) {
    return std::get<WordList>(WordList::parse(bytes));
}

// In this list "на" and "бор" run together into the word "набор", and "а-б" holds a dash. An empty
// separator is refused as NoSeparator.
TEST(PassphrasePolicy, RefusesASeparatorThatCannotTellWordsApart) {
    const WordList list = words("на\nбор\nнабор\nа-б\n");
    PassphraseShape shape;
    const auto empty = PassphrasePolicy::settle(list, "", OutputEncoding::Utf8, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(empty));
    EXPECT_EQ(std::get<PassphraseRefusal>(empty).reason, PassphraseRefusal::Reason::NoSeparator);

    // The dash occurs inside "а-б", so the refusal names the separator as text and that word as
    // its example.
    const auto dash = PassphrasePolicy::settle(list, "-", OutputEncoding::Utf8, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(dash));
    const auto& refusal = std::get<PassphraseRefusal>(dash);
    EXPECT_EQ(refusal.reason, PassphraseRefusal::Reason::SeparatorInWords);
    EXPECT_EQ(refusal.text, "-");
    EXPECT_EQ(refusal.example, "а-б");

    // One character of its own is enough.
    EXPECT_TRUE(std::holds_alternative<PassphrasePolicy>(
        PassphrasePolicy::settle(list, "-+", OutputEncoding::Utf8, shape)));
}

// Greek letters are outside code page 1251. The word case reports the whole word, inSeparator
// false, and the first missing code point. The separator case reports inSeparator true with its
// code point.
TEST(PassphrasePolicy, NamesTheFirstCharacterTheCodePageLacks) {
    PassphraseShape shape;
    const auto word =
        PassphrasePolicy::settle(words("кот\nωmega\n"), "-", OutputEncoding::Cp1251, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(word));
    EXPECT_EQ(std::get<PassphraseRefusal>(word).text, "ωmega");
    EXPECT_FALSE(std::get<PassphraseRefusal>(word).inSeparator);
    EXPECT_EQ(std::get<PassphraseRefusal>(word).codePoint, U'\u03C9');

    const auto separator =
        PassphrasePolicy::settle(words("кот\nпёс\n"), "Ω", OutputEncoding::Cp1251, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(separator));
    EXPECT_TRUE(std::get<PassphraseRefusal>(separator).inSeparator);
    EXPECT_EQ(std::get<PassphraseRefusal>(separator).codePoint, U'\u03A9');

    // The same text is fine in UTF-8.
    EXPECT_TRUE(std::holds_alternative<PassphrasePolicy>(
        PassphrasePolicy::settle(words("кот\nωmega\n"), "Ω", OutputEncoding::Utf8, shape)));
}

// One refused word-list file: the expected reason, the line number counted from 1, the code point
// at fault, and the word count. Each case leaves whichever of the last three its reason does not
// report at 0.
struct ListCase {
    std::string name;
    std::string bytes;
    WordListRefusal::Reason reason;
    std::size_t line;
    char32_t codePoint;
    std::size_t words;
};

class WordListRefusals : public testing::TestWithParam<ListCase> {};

// All four refusal fields are compared, so a refusal that reports more than its reason calls for
// also fails.
TEST_P(WordListRefusals, SayWhereTheFileGoesWrong) {
    const ListCase& c = GetParam();
    const auto parsed = WordList::parse(c.bytes);
    ASSERT_TRUE(std::holds_alternative<WordListRefusal>(parsed));
    const auto& refusal = std::get<WordListRefusal>(parsed);
    EXPECT_EQ(refusal.reason, c.reason);
    EXPECT_EQ(refusal.line, c.line);
    EXPECT_EQ(refusal.codePoint, c.codePoint);
    EXPECT_EQ(refusal.words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Policy, WordListRefusals,
    testing::Values(
        ListCase{"one_word", "кот\n\nкот\n", WordListRefusal::Reason::TooFewWords, 0, 0, 1},
        ListCase{"tab_inside", "a\nb\tc\n", WordListRefusal::Reason::ControlCharacter, 2, U'\t', 0},
        ListCase{"byte_98", "a\nb\n\x98\n", WordListRefusal::Reason::NoCharacterByte, 3, 0, 0},
        ListCase{"zero_width_joiner", "a\nb\u200Dc\n", WordListRefusal::Reason::FormatCharacter, 2,
                 0x200D, 0},
        ListCase{"combining_diaeresis", "пе\u0308с\nb\n", WordListRefusal::Reason::CombiningMark, 1,
                 0x0308, 0}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

} // namespace
} // namespace korvel
