#pragma once

#include "generation/Options.h"
#include "policy/CharacterGroups.h"
#include "policy/PasswordStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvel {

// What a batch of passwords is asked to be: the groups and other symbols, the characters left
// out, the minimums and the batch's shape.
struct PasswordChoices {
    Options options;         // the groups and the other symbols; length and count are the shape's
    std::string excluded;    // code-page-1251 bytes taken out of the pool
    bool noSimilar = false;  // the look-alikes taken out too
    bool everyGroup = false; // at least one of every chosen group
    // Indexed by CharacterGroups' kinds; nothing and 0 ask for nothing.
    std::array<std::optional<std::uint32_t>, CharacterGroups::kKindCount> minimums{};
    StreamShape shape;
};

} // namespace korvel
