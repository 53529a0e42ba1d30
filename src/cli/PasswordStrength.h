#pragma once

#include "cli/CharacterGroups.h"

#include <cstdint>
#include <string_view>

namespace korvel {

// The Shannon entropy in bits of one password of the given length drawn from the pool, each
// position weighing alike (a character standing k times weighs k). With groups, only passwords
// holding a character of every group count, each as likely as the pool makes it: for a pool
// without repeats that is log2 of the number of allowed passwords, counted by
// inclusion-exclusion over the groups. The pool must not be empty.
double PasswordEntropyBits(std::string_view pool, std::uint32_t length,
                           const CharacterGroups* everyGroup);

} // namespace korvel
