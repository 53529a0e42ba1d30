#include "policy/CharacterGroups.h"

#include "text/Cp1251.h"

namespace korvel {

CharacterGroups::CharacterGroups(const Options& options, const Members& excluded) {
    Members letters; // every chosen group of the table together
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        if (!options.has(info.group))
            continue;
        Members members;
        for (unsigned code = info.first; code <= info.last; ++code)
            members.set(code);
        members &= ~excluded;
        letters |= members;
        groups_.push_back(members);
        kinds_.push_back(indexOf(info.group));
    }
    Members other; // what the pool takes of the text: a text of control bytes alone is no group
    if (options.useOther)
        for (const char c : options.otherSymbols)
            if (isPasswordByte(c))
                other.set(static_cast<unsigned char>(c));
    if (other.any()) {
        other &= ~excluded;
        if ((other & letters).any())
            shared_ = groups_.size();
        groups_.push_back(other);
        kinds_.push_back(kOtherKind);
    }
}

std::optional<std::size_t> CharacterGroups::indexOfKind(std::size_t kind) const {
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == kind)
            return i;
    return std::nullopt;
}

} // namespace korvel
