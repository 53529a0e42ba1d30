#pragma once

#include "policy/CharacterGroups.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel {

// How many characters of each chosen group every password must hold (--min, and one of each
// with --every-group), and the check of a drawn password. A password that fails is drawn again
// whole, so the passwords that pass keep the proportions they had among all passwords.
class GroupMinimums {
public:
    // The largest minimum: it keeps working out the exact strength a matter of a second at
    // worst (PasswordStrength).
    static constexpr std::uint32_t kLargestMinimum = 100;

    // minimums: one number per group, at most kLargestMinimum each.
    GroupMinimums(CharacterGroups groups, std::vector<std::uint32_t> minimums);

    const CharacterGroups& groups() const { return groups_; }
    std::uint32_t minimum(std::size_t index) const { return minimums_[index]; }
    bool any() const { return any_; }

    // The shortest password that can meet every minimum (a character of the other symbols that
    // is also a digit counts for both); nothing when a group with a minimum has no characters.
    std::optional<std::uint64_t> shortestLength() const;

    // Whether the password holds at least the minimum of every group. Characters taken out of
    // the pool are never drawn, so a group of the table is counted by its whole byte range.
    bool metBy(std::string_view password) const;

private:
    // A group of the table with a minimum: its bytes are first..first + span, also repeated
    // sixteen times over for comparing sixteen bytes at once.
    struct Range {
        std::array<unsigned char, 16> firsts{};
        std::array<unsigned char, 16> spans{};
        unsigned char first = 0;
        unsigned char span = 0;
        std::uint32_t least = 0;
    };

    // How many characters of a block of at most sixteen are in the range, or other symbols.
    static std::uint32_t countIn(const Range& range, std::string_view block);
    std::uint32_t countOther(std::string_view block) const;

    CharacterGroups groups_;
    std::vector<std::uint32_t> minimums_;
    bool any_ = false;
    std::vector<Range> ranges_;
    // The other symbols, when they have a minimum: one byte each, 1 for a member.
    std::array<std::uint8_t, 256> other_{};
    std::uint32_t otherMinimum_ = 0;
};

} // namespace korvel
