#pragma once

#include "policy/GroupMinimums.h"

#include <cstdint>
#include <string_view>

namespace korvel {

// What the minimums make of the passwords of one length drawn from one pool.
struct MinimumsOutcome {
    // The share of drawn passwords that meet every minimum: 1 without minimums.
    long double accepted = 1;
    // The Shannon entropy in bits of one password that is written, each position drawn from the
    // pool with every entry weighing alike (a character standing k times weighs k), and only
    // passwords meeting the minimums kept. For a pool without repeats that is log2 of the
    // number of passwords that meet them.
    double bits = 0;
};

// At most the share of drawn passwords that meet every minimum, quickly: the least of the
// shares that meet each group's minimum alone (a binomial tail, bounded from above).
long double acceptedShareBound(std::string_view pool, std::uint32_t length,
                               const GroupMinimums& minimums);

// Exact, by inclusion-exclusion over the groups with a minimum (docs/cli.md works it through).
// The pool must not be empty.
MinimumsOutcome outcomeOfMinimums(std::string_view pool, std::uint32_t length,
                                  const GroupMinimums& minimums);

} // namespace korvel
