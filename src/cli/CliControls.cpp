#include "cli/CliControls.h"

#include <algorithm>

namespace korvel {

namespace {

template <typename Options> auto& Box(Options& options, Flag flag) {
    switch (flag) {
    case Flag::CB_N:
        return options.CB_N;
    case Flag::CB_LS:
        return options.CB_LS;
    case Flag::CB_LB:
        return options.CB_LB;
    case Flag::CB_RS:
        return options.CB_RS;
    case Flag::CB_RB:
        return options.CB_RB;
    case Flag::CB_O:
        return options.CB_O;
    case Flag::CB_S:
        break;
    }
    return options.CB_S;
}

} // namespace

bool CliControls::Checked(Flag flag) const {
    return Box(options_, flag);
}

void CliControls::SetChecked(Flag flag, bool checked) {
    Box(options_, flag) = checked;
}

std::string CliControls::OtherText() const {
    return options_.Other;
}

void CliControls::SetOtherText(std::string_view text) {
    options_.Other = std::string(text);
}

std::int32_t CliControls::CountValue(Count count) const {
    return count == Count::KSimv ? options_.KSimv : options_.KStrok;
}

void CliControls::SetCountValue(Count count, std::int32_t value) {
    // The window's count fields hold 1..1024; a stored number outside comes back clamped.
    (count == Count::KSimv ? options_.KSimv : options_.KStrok) =
        std::clamp<std::int32_t>(value, 1, 1024);
}

} // namespace korvel
