#pragma once

#include "generation/CharacterGroup.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvel {

// The main window's choices, copied out of its controls at the moment they are needed. The
// comments name the settings keys that keep each choice in Korvel.ini.
struct Options {
    // Indexed by CharacterGroup; CB_N, CB_LS, CB_LB, CB_RS, CB_RB.
    std::array<bool, kCharacterGroupCount> groups = [] {
        std::array<bool, kCharacterGroupCount> on{};
        for (const CharacterGroupInfo& info : kCharacterGroups)
            on[indexOf(info.group)] = info.onAtFirstStart;
        return on;
    }();
    bool useOther = false;    // CB_O
    std::string otherSymbols; // Other: code-page-1251 bytes, repeats kept (they weigh)
    // KSimv and KStrok, taken as the count fields read them: usually 1..1024, but a field that
    // still has the focus can hand over 0, a negative number or up to 9999.
    std::int32_t passwordLength = 5;
    std::int32_t passwordCount = 10;
    bool saveOnExit = false; // CB_S

    bool has(CharacterGroup group) const { return groups[indexOf(group)]; }
    void set(CharacterGroup group, bool on) { groups[indexOf(group)] = on; }
};

} // namespace korvel
