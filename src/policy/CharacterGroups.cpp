#include "policy/CharacterGroups.h"

namespace korvel {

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

} // namespace korvel
