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
constexpr std::array<Names, CharacterGroups::kKindCount> kNames{{
    {'d', "digits"},
    {'l', "lower"},
    {'u', "upper"},
    {'r', "ru-lower"},
    {'R', "ru-upper"},
    {'o', "other"},
}};
static_assert(indexOf(CharacterGroup::RussianUpper) == 4 && CharacterGroups::kOtherKind == 5,
              "kNames follows the group table");

} // namespace

char GroupOptionNames::keyOfKind(std::size_t kind) {
    return kNames[kind].key;
}

std::string_view GroupOptionNames::optionOfKind(std::size_t kind) {
    return kNames[kind].option;
}

std::optional<std::size_t> GroupOptionNames::kindOfKey(char key) {
    for (std::size_t kind = 0; kind < kNames.size(); ++kind)
        if (kNames[kind].key == key)
            return kind;
    return std::nullopt;
}

} // namespace korvel
