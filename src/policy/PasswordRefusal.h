#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel {

// Why a batch of passwords cannot be made, with what a message needs to say so. The options that
// asked for it are the caller's to name.
struct PasswordRefusal {
    enum class Reason {
        NoGroups,            // no group chosen and no other symbols
        NothingLeft,         // the exclusions took every character of the pool
        PoolTooLarge,        // the other symbols make a pool of 2^32 characters or more
        FewerThanGroups,     // every group: `length` is below the `groups` chosen
        GroupNotChosen,      // a minimum for the group in `kind`, which is not chosen
        GroupEmptied,        // a minimum (`byMinimum`, else every group) for `kind`, emptied
        TooShort,            // the minimums need `shortest` characters, above `length`
        RareBeyondReckoning, // fewer than one password in 10^4900 passes
        RareAtMost,          // at most one password in 1 / `share` passes: too few
        RareUntold,          // fewer than one password in 10^12 passes
        Rare,                // one in 1 / `share` passes, at `draws` characters a password
    };

    Reason reason = Reason::NoGroups;
    std::size_t kind = 0;
    bool byMinimum = false;
    std::uint32_t length = 0;
    std::size_t groups = 0;
    std::uint64_t shortest = 0;
    long double share = 0;
    long double draws = 0;
};

} // namespace korvel
