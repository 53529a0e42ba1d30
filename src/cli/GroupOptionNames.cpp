#include "cli/GroupOptionNames.h"

#include "generation/CharacterGroup.h"
#include "policy/CharacterGroups.h"

#include <array>

namespace korvel {

namespace {

struct Names {
    char key;
    std::string_view option;
};

// In the group table's order, then the other symbols.
constexpr std::array<Names, CharacterGroups::kSlots> kNames{{
    {'d', "digits"},
    {'l', "lower"},
    {'u', "upper"},
    {'r', "ru-lower"},
    {'R', "ru-upper"},
    {'o', "other"},
}};
static_assert(IndexOf(CharacterGroup::RussianUpper) == 4 && CharacterGroups::kOtherSlot == 5,
              "kNames follows the group table");

} // namespace

char GroupOptionNames::KeyOfSlot(std::size_t slot) {
    return kNames[slot].key;
}

std::string_view GroupOptionNames::OptionOfSlot(std::size_t slot) {
    return kNames[slot].option;
}

std::optional<std::size_t> GroupOptionNames::SlotOfKey(char key) {
    for (std::size_t slot = 0; slot < kNames.size(); ++slot)
        if (kNames[slot].key == key)
            return slot;
    return std::nullopt;
}

} // namespace korvel
