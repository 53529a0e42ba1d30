#include "cli/CharacterGroups.h"

namespace korvel {

CharacterGroups::CharacterGroups(const Options& options) {
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        if (!options.Has(info.group))
            continue;
        Members members;
        for (unsigned code = info.first; code <= info.last; ++code)
            members.set(code);
        groups_.push_back(members);
    }
    if (options.useOther && !options.otherSymbols.empty()) {
        Members other;
        for (const char c : options.otherSymbols)
            other.set(static_cast<unsigned char>(c));
        groups_.push_back(other);
    }
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        all_ = static_cast<std::uint8_t>(all_ | (1u << g));
        for (std::size_t b = 0; b < 256; ++b)
            if (groups_[g].test(b))
                masks_[b] = static_cast<std::uint8_t>(masks_[b] | (1u << g));
    }
}

} // namespace korvel
