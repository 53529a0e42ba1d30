#pragma once

#include "generation/Options.h"

#include <bitset>
#include <cstddef>
#include <optional>
#include <vector>

namespace korvel {

// The chosen groups of a set of choices, in the pool's order: each ticked group of letters or
// digits, then the other-symbols text when it is ticked and holds a password character (a text
// of control bytes alone is none). A character belongs to every group that holds it, so "7"
// counts for the digits and for an other-symbols text "7@".
// Characters taken out of the pool (--exclude, --no-similar) are taken out of every group too;
// a group may be left with none, and stays a chosen group all the same.
class CharacterGroups {
public:
    using Members = std::bitset<256>;

    // A group's kind, one of all possible groups whether chosen or not: the group table's index,
    // then the other symbols.
    static constexpr std::size_t kOtherKind = kCharacterGroupCount;
    static constexpr std::size_t kKindCount = kCharacterGroupCount + 1;

    explicit CharacterGroups(const Options& options, const Members& excluded = {});

    std::size_t count() const { return groups_.size(); }
    const Members& group(std::size_t index) const { return groups_[index]; }
    std::size_t kindOf(std::size_t index) const { return kinds_[index]; }
    // The index of the chosen group of that kind, if it is chosen.
    std::optional<std::size_t> indexOfKind(std::size_t kind) const;

    // The one group that shares characters with others: the other symbols, when they hold
    // digits or letters of a chosen group. The groups of the table never overlap each other.
    std::optional<std::size_t> shared() const { return shared_; }

private:
    std::vector<Members> groups_;
    std::vector<std::size_t> kinds_;
    std::optional<std::size_t> shared_;
};

} // namespace korvel
