#pragma once

#include "settings/IntegerSyntax.h"
#include "settings/OptionControls.h"
#include "support/DefaultOther.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace korvel::test {

// What the main window's controls show. Counts are kept as the text of the field, as the window
// keeps them, so that a field holding no number can be set up.
struct Choices {
    bool CB_N = true;
    bool CB_LS = true;
    bool CB_LB = false;
    bool CB_RS = false;
    bool CB_RB = false;
    bool CB_O = false;
    bool CB_S = false;
    std::string Other = kDefaultOther;
    std::string KSimv = "5";
    std::string KStrok = "10";

    bool operator==(const Choices&) const = default;
};

inline void PrintTo(const Choices& c, std::ostream* os) {
    *os << "CB_N=" << c.CB_N << " CB_LS=" << c.CB_LS << " CB_LB=" << c.CB_LB << " CB_RS=" << c.CB_RS
        << " CB_RB=" << c.CB_RB << " CB_O=" << c.CB_O << " CB_S=" << c.CB_S << " KSimv=" << c.KSimv
        << " KStrok=" << c.KStrok << " Other(" << c.Other.size() << ")=" << c.Other.substr(0, 40);
}

// The check box member of the choices that holds one flag.
template <typename SomeChoices> auto& Box(SomeChoices& c, Flag flag) {
    switch (flag) {
    case Flag::CB_N:
        return c.CB_N;
    case Flag::CB_LS:
        return c.CB_LS;
    case Flag::CB_LB:
        return c.CB_LB;
    case Flag::CB_RS:
        return c.CB_RS;
    case Flag::CB_RB:
        return c.CB_RB;
    case Flag::CB_O:
        return c.CB_O;
    case Flag::CB_S:
        break;
    }
    return c.CB_S;
}

// A plain stand-in for the main window: reads a count field's text the way the window does and
// clamps a number that is set.
class FakeControls : public OptionControls {
public:
    Choices choices;
    int otherTextSets = 0;

    bool Checked(Flag flag) const override { return Box(choices, flag); }
    void SetChecked(Flag flag, bool checked) override { Box(choices, flag) = checked; }

    std::string OtherText() const override { return choices.Other; }
    void SetOtherText(std::string_view text) override {
        choices.Other = std::string(text);
        ++otherTextSets;
    }

    std::int32_t CountValue(Count count) const override {
        return ParseInteger(count == Count::KSimv ? choices.KSimv : choices.KStrok).value_or(1);
    }
    void SetCountValue(Count count, std::int32_t value) override {
        (count == Count::KSimv ? choices.KSimv : choices.KStrok) =
            std::to_string(std::clamp<std::int32_t>(value, 1, 1024));
    }
};

} // namespace korvel::test
