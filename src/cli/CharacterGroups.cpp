#include "cli/CharacterGroups.h"

namespace korvel {

namespace {

CharacterGroups::Members Range(int first, int last) {
    CharacterGroups::Members members;
    for (int code = first; code <= last; ++code)
        members.set(static_cast<std::size_t>(code));
    return members;
}

} // namespace

CharacterGroups::CharacterGroups(const TOptions& options) {
    if (options.CB_N)
        groups_.push_back(Range('0', '9'));
    if (options.CB_LS)
        groups_.push_back(Range('a', 'z'));
    if (options.CB_LB)
        groups_.push_back(Range('A', 'Z'));
    if (options.CB_RS)
        groups_.push_back(Range(0xE0, 0xFF));
    if (options.CB_RB)
        groups_.push_back(Range(0xC0, 0xDF));
    if (options.CB_O && !options.Other.empty()) {
        Members other;
        for (const char c : options.Other)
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
