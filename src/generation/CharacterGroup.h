#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvel {

// The five fixed kinds of characters a password may hold, in the order the pool lists them.
enum class CharacterGroup { Digits, LatinLower, LatinUpper, RussianLower, RussianUpper };

// What the core and the settings file know of one group. The window names and captions the
// groups' check boxes in its own table (ui/mainwindow/GroupBoxText.h), korvel-cli names the groups
// in its own (cli/GroupOptionNames.cpp).
struct CharacterGroupInfo {
    CharacterGroup group;
    // The group's code-page-1251 bytes: every code from first to last, both included.
    unsigned char first;
    unsigned char last;
    std::string_view settingsKey; // its yes/no key in Korvel.ini, as stored files have it
    bool onAtFirstStart;

    constexpr std::size_t size() const { return static_cast<std::size_t>(last - first) + 1; }
    constexpr bool holds(unsigned char byte) const { return byte >= first && byte <= last; }
};

// Russian letters are the 32 codes of а..я and А..Я; Ё and ё (168, 184) stand apart in the code
// page and belong to neither group.
inline constexpr std::array<CharacterGroupInfo, 5> kCharacterGroups{{
    {CharacterGroup::Digits, '0', '9', "CB_N", true},
    {CharacterGroup::LatinLower, 'a', 'z', "CB_LS", true},
    {CharacterGroup::LatinUpper, 'A', 'Z', "CB_LB", false},
    {CharacterGroup::RussianLower, 0xE0, 0xFF, "CB_RS", false},
    {CharacterGroup::RussianUpper, 0xC0, 0xDF, "CB_RB", false},
}};

inline constexpr std::size_t kCharacterGroupCount = kCharacterGroups.size();

constexpr std::size_t indexOf(CharacterGroup group) {
    return static_cast<std::size_t>(group);
}

constexpr const CharacterGroupInfo& infoOf(CharacterGroup group) {
    return kCharacterGroups[indexOf(group)];
}

// Each row must stand at its group's own index, or IndexOf would look up the wrong row.
static_assert([] {
    for (std::size_t i = 0; i < kCharacterGroupCount; ++i)
        if (indexOf(kCharacterGroups[i].group) != i)
            return false;
    return true;
}());

} // namespace korvel
