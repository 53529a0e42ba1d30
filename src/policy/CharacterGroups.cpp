#include "policy/CharacterGroups.h"

#include "text/Cp1251.h"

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
    Members other; // what the pool takes of the text: a text of control bytes alone is no group
    if (options.useOther)
        for (const char c : options.otherSymbols)
            if (IsPasswordByte(c))
                other.set(static_cast<unsigned char>(c));
    if (other.any()) {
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
