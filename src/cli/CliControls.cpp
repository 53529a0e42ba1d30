#include "cli/CliControls.h"

#include <algorithm>

namespace korvel {

namespace {

template <typename SomeOptions> auto& box(SomeOptions& options, Flag flag) {
    switch (flag) {
    case Flag::UseOther:
        return options.useOther;
    case Flag::SaveOnExit:
        return options.saveOnExit;
    default:
        // The groups' flags lead, in the group table's order.
        return options.groups[static_cast<std::size_t>(flag)];
    }
}

std::int32_t& number(Options& options, Count count) {
    return count == Count::PasswordLength ? options.passwordLength : options.passwordCount;
}

} // namespace

bool CliControls::checked(Flag flag) const {
    return box(options_, flag);
}

void CliControls::setChecked(Flag flag, bool checked) {
    box(options_, flag) = checked;
}

std::string CliControls::otherText() const {
    return options_.otherSymbols;
}

void CliControls::setOtherText(std::string_view text) {
    options_.otherSymbols = std::string(text);
}

std::int32_t CliControls::countValue(Count count) const {
    return count == Count::PasswordLength ? options_.passwordLength : options_.passwordCount;
}

void CliControls::setCountValue(Count count, std::int32_t value) {
    // The window's count fields hold 1..1024; a stored number outside comes back clamped.
    number(options_, count) = std::clamp<std::int32_t>(value, 1, 1024);
}

} // namespace korvel
