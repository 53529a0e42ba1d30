#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvel {

// The five fixed kinds of characters a password may hold, in the order the pool lists them.
enum class CharacterGroup { Digits, LatinLower, LatinUpper, RussianLower, RussianUpper };

// What the core, the settings file and the window know of one group. korvel-cli names the groups
// in its own table (cli/GroupOptionNames.cpp).
struct CharacterGroupInfo {
    CharacterGroup group;
    // The group's code-page-1251 bytes: every code from first to last, both included.
    unsigned char first;
    unsigned char last;
    std::string_view id;          // names the window's check box: id + "Box"
    std::string_view settingsKey; // its yes/no key in Korvel.ini, as stored files have it
    std::u16string_view caption;  // the window's check box
    bool onAtFirstStart;

    constexpr std::size_t Size() const { return static_cast<std::size_t>(last - first) + 1; }
    constexpr bool Holds(unsigned char byte) const { return byte >= first && byte <= last; }
};

// Russian letters are the 32 codes of а..я and А..Я; Ё and ё (168, 184) stand apart in the code
// page and belong to neither group.
inline constexpr std::array<CharacterGroupInfo, 5> kCharacterGroups{{
    {CharacterGroup::Digits, '0', '9', "digits", "CB_N", u"цифры  ( 0 - 9 )", true},
    {CharacterGroup::LatinLower, 'a', 'z', "latinLower", "CB_LS", u"лат строчные буквы  ( a - z )",
     true},
    {CharacterGroup::LatinUpper, 'A', 'Z', "latinUpper", "CB_LB", u"лат прописные буквы  ( A - Z )",
     false},
    {CharacterGroup::RussianLower, 0xE0, 0xFF, "russianLower", "CB_RS",
     u"рус строчные буквы  ( а - я )", false},
    {CharacterGroup::RussianUpper, 0xC0, 0xDF, "russianUpper", "CB_RB",
     u"рус прописные буквы  ( А - Я )", false},
}};

inline constexpr std::size_t kCharacterGroupCount = kCharacterGroups.size();

constexpr std::size_t IndexOf(CharacterGroup group) {
    return static_cast<std::size_t>(group);
}

constexpr const CharacterGroupInfo& InfoOf(CharacterGroup group) {
    return kCharacterGroups[IndexOf(group)];
}

// Each row must stand at its group's own index, or IndexOf would look up the wrong row.
static_assert([] {
    for (std::size_t i = 0; i < kCharacterGroupCount; ++i)
        if (IndexOf(kCharacterGroups[i].group) != i)
            return false;
    return true;
}());

} // namespace korvel
