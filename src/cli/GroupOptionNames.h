#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvel {

// How korvel-cli names the character groups, by CharacterGroups' slots: the short option letter,
// which is also the group's --min key, and the long option (without the dashes).
class GroupOptionNames {
public:
    static char KeyOfSlot(std::size_t slot);
    static std::string_view OptionOfSlot(std::size_t slot);
    static std::optional<std::size_t> SlotOfKey(char key);
};

} // namespace korvel
