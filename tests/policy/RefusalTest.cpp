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

PasswordChoices Digits(std::uint32_t length) {
    PasswordChoices choices;
    choices.options.groups = {};
    choices.options.Set(CharacterGroup::Digits, true);
    choices.shape.length = length;
    return choices;
}

struct RefusedCase {
    std::string name;
    std::function<PasswordChoices()> choices;
    PasswordRefusal expected; // share and draws are checked against the limit only
};

class PasswordRefusals : public testing::TestWithParam<RefusedCase> {};

TEST_P(PasswordRefusals, NameTheReasonAndItsFigures) {
    const RefusedCase& c = GetParam();
    const auto settled = PasswordPolicy::Settle(c.choices());
    const auto* refusal = std::get_if<PasswordRefusal>(&settled);
    ASSERT_NE(refusal, nullptr) << "accepted";
    EXPECT_EQ(refusal->reason, c.expected.reason);
    EXPECT_EQ(refusal->slot, c.expected.slot);
    EXPECT_EQ(refusal->byMinimum, c.expected.byMinimum);
    EXPECT_EQ(refusal->length, c.expected.length);
    EXPECT_EQ(refusal->groups, c.expected.groups);
    EXPECT_EQ(refusal->shortest, c.expected.shortest);
    if (c.expected.reason == Reason::RareAtMost || c.expected.reason == Reason::Rare) {
        // Past the limit of drawn characters per password kept.
        EXPECT_GT(refusal->share, 0);
        EXPECT_LT(refusal->share * PasswordPolicy::kMostDrawsPerPassword,
                  static_cast<long double>(c.choices().shape.length));
    }
}

PasswordRefusal Expect(Reason reason) {
    PasswordRefusal r;
    r.reason = reason;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Policy, PasswordRefusals,
    testing::Values(RefusedCase{"no_groups",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.groups = {};
                                    return c;
                                },
                                Expect(Reason::NoGroups)},
                    RefusedCase{"everything_excluded",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.excluded = "0123456789";
                                    return c;
                                },
                                Expect(Reason::NothingLeft)},
                    RefusedCase{"look_alikes_and_exclusions_together",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.excluded = "34679";
                                    c.noSimilar = true; // 0 1 2 5 6 8
                                    return c;
                                },
                                Expect(Reason::NothingLeft)},
                    RefusedCase{"fewer_characters_than_groups",
                                [] {
                                    PasswordChoices c = Digits(2);
                                    c.options.Set(CharacterGroup::LatinLower, true);
                                    c.options.Set(CharacterGroup::LatinUpper, true);
                                    c.everyGroup = true;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::FewerThanGroups);
                                    r.length = 2;
                                    r.groups = 3;
                                    return r;
                                }()},
                    RefusedCase{"minimum_of_a_group_not_chosen",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.minimums[IndexOf(CharacterGroup::LatinLower)] = 2;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::GroupNotChosen);
                                    r.slot = IndexOf(CharacterGroup::LatinLower);
                                    return r;
                                }()},
                    RefusedCase{"minimum_of_a_group_emptied",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.Set(CharacterGroup::LatinLower, true);
                                    c.excluded = "0123456789";
                                    c.minimums[IndexOf(CharacterGroup::Digits)] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::GroupEmptied);
                                    r.byMinimum = true;
                                    return r;
                                }()},
                    RefusedCase{"every_group_with_one_emptied",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.Set(CharacterGroup::LatinLower, true);
                                    c.excluded = "abcdefghijklmnopqrstuvwxyz";
                                    c.everyGroup = true;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::GroupEmptied);
                                    r.slot = IndexOf(CharacterGroup::LatinLower);
                                    return r;
                                }()},
                    RefusedCase{"other_symbols_emptied",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "#";
                                    c.excluded = "#";
                                    c.minimums[CharacterGroups::kOtherSlot] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::GroupEmptied);
                                    r.slot = CharacterGroups::kOtherSlot;
                                    r.byMinimum = true;
                                    return r;
                                }()},
                    // A text of control bytes gives the pool no character: it is no group.
                    RefusedCase{"other_symbols_of_control_bytes",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "\x1B\x07\x7F\x98";
                                    c.minimums[CharacterGroups::kOtherSlot] = 1;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::GroupNotChosen);
                                    r.slot = CharacterGroups::kOtherSlot;
                                    return r;
                                }()},
                    RefusedCase{"only_other_symbols_of_control_bytes",
                                [] {
                                    PasswordChoices c = Digits(5);
                                    c.options.groups = {};
                                    c.options.useOther = true;
                                    c.options.otherSymbols = "\x1B\x98";
                                    return c;
                                },
                                Expect(Reason::NoGroups)},
                    RefusedCase{"minimums_longer_than_the_password",
                                [] {
                                    PasswordChoices c = Digits(3);
                                    c.minimums[IndexOf(CharacterGroup::Digits)] = 5;
                                    return c;
                                },
                                [] {
                                    PasswordRefusal r = Expect(Reason::TooShort);
                                    r.shortest = 5;
                                    r.length = 3;
                                    return r;
                                }()},
                    RefusedCase{"too_rare_by_the_bound",
                                [] {
                                    PasswordChoices c = Digits(101);
                                    c.options.Set(CharacterGroup::LatinLower, true);
                                    c.minimums[IndexOf(CharacterGroup::Digits)] = 100;
                                    return c;
                                },
                                Expect(Reason::RareAtMost)}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(PasswordPolicy, SettlesWhatCanBeMade) {
    PasswordChoices c = Digits(8);
    c.options.Set(CharacterGroup::LatinLower, true);
    c.everyGroup = true;
    const auto settled = PasswordPolicy::Settle(c);
    ASSERT_TRUE(std::holds_alternative<PasswordPolicy>(settled));
    EXPECT_LT(std::get<PasswordPolicy>(settled).Law().accepted, 1.0L);
}

WordList Words(std::string_view bytes) {
    return std::get<WordList>(WordList::Parse(bytes));
}

TEST(PassphrasePolicy, RefusesASeparatorThatCannotTellWordsApart) {
    const WordList list = Words("на\nбор\nнабор\nа-б\n");
    PassphraseShape shape;
    const auto empty = PassphrasePolicy::Settle(list, "", OutputEncoding::Utf8, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(empty));
    EXPECT_EQ(std::get<PassphraseRefusal>(empty).reason, PassphraseRefusal::Reason::NoSeparator);

    const auto dash = PassphrasePolicy::Settle(list, "-", OutputEncoding::Utf8, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(dash));
    const auto& refusal = std::get<PassphraseRefusal>(dash);
    EXPECT_EQ(refusal.reason, PassphraseRefusal::Reason::SeparatorInWords);
    EXPECT_EQ(refusal.text, "-");
    EXPECT_EQ(refusal.example, "а-б");

    // One character of its own is enough.
    EXPECT_TRUE(std::holds_alternative<PassphrasePolicy>(
        PassphrasePolicy::Settle(list, "-+", OutputEncoding::Utf8, shape)));
}

TEST(PassphrasePolicy, NamesTheFirstCharacterTheCodePageLacks) {
    PassphraseShape shape;
    const auto word =
        PassphrasePolicy::Settle(Words("кот\nωmega\n"), "-", OutputEncoding::Cp1251, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(word));
    EXPECT_EQ(std::get<PassphraseRefusal>(word).text, "ωmega");
    EXPECT_FALSE(std::get<PassphraseRefusal>(word).inSeparator);
    EXPECT_EQ(std::get<PassphraseRefusal>(word).codePoint, U'\u03C9');

    const auto separator =
        PassphrasePolicy::Settle(Words("кот\nпёс\n"), "Ω", OutputEncoding::Cp1251, shape);
    ASSERT_TRUE(std::holds_alternative<PassphraseRefusal>(separator));
    EXPECT_TRUE(std::get<PassphraseRefusal>(separator).inSeparator);
    EXPECT_EQ(std::get<PassphraseRefusal>(separator).codePoint, U'\u03A9');

    // The same text is fine in UTF-8.
    EXPECT_TRUE(std::holds_alternative<PassphrasePolicy>(
        PassphrasePolicy::Settle(Words("кот\nωmega\n"), "Ω", OutputEncoding::Utf8, shape)));
}

struct ListCase {
    std::string name;
    std::string bytes;
    WordListRefusal::Reason reason;
    std::size_t line;
    char32_t codePoint;
    std::size_t words;
};

class WordListRefusals : public testing::TestWithParam<ListCase> {};

TEST_P(WordListRefusals, SayWhereTheFileGoesWrong) {
    const ListCase& c = GetParam();
    const auto parsed = WordList::Parse(c.bytes);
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
