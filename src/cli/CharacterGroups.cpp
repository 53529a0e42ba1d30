#include "cli/CharacterGroups.h"

namespace korvel {

namespace {

constexpr char kOtherKey = 'o';
constexpr std::string_view kOtherOption = "other";

} // namespace

CharacterGroups::CharacterGroups(const Options& options, const Members& excluded) {
    Members letters; // every chosen group of the table together
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        if (!options.Has(info.group))
            continue;
        Members members;
        for (unsigned code = info.first; code <= info.last; ++code)
            members.set(code);
        members &= ~excluded;
        letters |= members;
        groups_.push_back(members);
        slots_.push_back(IndexOf(info.group));
    }
    if (options.useOther && !options.otherSymbols.empty()) {
        Members other;
        for (const char c : options.otherSymbols)
            other.set(static_cast<unsigned char>(c));
        other &= ~excluded;
        if ((other & letters).any())
            shared_ = groups_.size();
        groups_.push_back(other);
        slots_.push_back(kOtherSlot);
    }
}

std::optional<std::size_t> CharacterGroups::IndexOfSlot(std::size_t slot) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == slot)
            return i;
    return std::nullopt;
}

char CharacterGroups::KeyOfSlot(std::size_t slot) {
    return slot == kOtherSlot ? kOtherKey : kCharacterGroups[slot].cliShort;
}

std::string_view CharacterGroups::OptionOfSlot(std::size_t slot) {
    return slot == kOtherSlot ? kOtherOption : kCharacterGroups[slot].cliLong;
}

std::optional<std::size_t> CharacterGroups::SlotOfKey(char key) {
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        if (KeyOfSlot(slot) == key)
            return slot;
    return std::nullopt;
}

} // namespace korvel
