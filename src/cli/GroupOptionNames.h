#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvel {

// How korvel-cli names the character groups, by CharacterGroups' kinds: the short option letter,
// which is also the group's --min key, and the long option (without the dashes).
class GroupOptionNames {
public:
    static char keyOfKind(std::size_t kind);
    static std::string_view optionOfKind(std::size_t kind);
    static std::optional<std::size_t> kindOfKey(char key);
};

} // namespace korvel
