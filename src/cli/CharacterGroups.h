#pragma once

#include "generation/Options.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel {

// The chosen groups of a set of choices, in the pool's order: each ticked group of letters or
// digits, then the other-symbols text when it is ticked and not empty. A character belongs to
// every group that holds it, so "7" counts for the digits and for an other-symbols text "7@".
class CharacterGroups {
public:
    static constexpr std::size_t kMaxGroups = 6;
    using Members = std::bitset<256>;

    explicit CharacterGroups(const Options& options);

    std::size_t Count() const { return groups_.size(); }
    const Members& Group(std::size_t index) const { return groups_[index]; }

    // Whether the text holds at least one character of every group.
    bool CoveredBy(std::string_view text) const {
        std::uint8_t seen = 0;
        for (const char c : text) {
            seen |= masks_[static_cast<unsigned char>(c)];
            if (seen == all_)
                return true;
        }
        return seen == all_;
    }

private:
    std::vector<Members> groups_;
    std::array<std::uint8_t, 256> masks_{}; // bit i: the byte is in group i
    std::uint8_t all_ = 0;
};

} // namespace korvel
