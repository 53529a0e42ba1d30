#pragma once

#include "generation/CharacterGroup.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace korvel {

// How the main window shows one character group: its check box's object name, by which the
// end-to-end scripts and tests find it, and its caption. The group's bytes, settings key and
// start state are the core's (generation/CharacterGroup.h).
struct GroupBoxText {
    CharacterGroup group;
    std::string_view id;         // names the check box: id + "Box"
    std::u16string_view caption; // the check box's text
};

inline constexpr std::array<GroupBoxText, kCharacterGroupCount> kGroupBoxTexts{{
    {CharacterGroup::Digits, "digits", u"цифры  ( 0 - 9 )"},
    {CharacterGroup::LatinLower, "latinLower", u"лат строчные буквы  ( a - z )"},
    {CharacterGroup::LatinUpper, "latinUpper", u"лат прописные буквы  ( A - Z )"},
    {CharacterGroup::RussianLower, "russianLower", u"рус строчные буквы  ( а - я )"},
    {CharacterGroup::RussianUpper, "russianUpper", u"рус прописные буквы  ( А - Я )"},
}};

constexpr const GroupBoxText& groupBoxTextOf(CharacterGroup group) {
    return kGroupBoxTexts[indexOf(group)];
}

// A row missing or out of place would give a box another group's name and caption (a missing
// row is left as a Digits row with no text).
static_assert([] {
    for (std::size_t i = 0; i < kCharacterGroupCount; ++i)
        if (indexOf(kGroupBoxTexts[i].group) != i || kGroupBoxTexts[i].id.empty() ||
            kGroupBoxTexts[i].caption.empty())
            return false;
    return true;
}());

} // namespace korvel
