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
// keeps them, so that a field holding no number can be set up. The start states are written out
// here rather than taken from the program's tables, so that a wrong table shows.
struct Choices {
    bool digits = true;
    bool latinLower = true;
    bool latinUpper = false;
    bool russianLower = false;
    bool russianUpper = false;
    bool useOther = false;
    bool saveOnExit = false;
    std::string otherSymbols = kDefaultOther;
    std::string passwordLength = "5";
    std::string passwordCount = "10";

    bool operator==(const Choices&) const = default;
};

inline void PrintTo(const Choices& c, std::ostream* os) {
    *os << "groups=" << c.digits << c.latinLower << c.latinUpper << c.russianLower << c.russianUpper
        << " useOther=" << c.useOther << " saveOnExit=" << c.saveOnExit
        << " length=" << c.passwordLength << " count=" << c.passwordCount << " other("
        << c.otherSymbols.size() << ")=" << c.otherSymbols.substr(0, 40);
}

// The member of the choices that holds one flag.
template <typename SomeChoices> auto& box(SomeChoices& c, Flag flag) {
    switch (flag) {
    case Flag::Digits:
        return c.digits;
    case Flag::LatinLower:
        return c.latinLower;
    case Flag::LatinUpper:
        return c.latinUpper;
    case Flag::RussianLower:
        return c.russianLower;
    case Flag::RussianUpper:
        return c.russianUpper;
    case Flag::UseOther:
        return c.useOther;
    case Flag::SaveOnExit:
        break;
    }
    return c.saveOnExit;
}

template <typename SomeChoices> auto& text(SomeChoices& c, Count count) {
    return count == Count::PasswordLength ? c.passwordLength : c.passwordCount;
}

// A plain stand-in for the main window: reads a count field's text the way the window does and
// clamps a number that is set.
class FakeControls : public OptionControls {
public:
    Choices choices;
    int otherTextSets = 0;

    bool checked(Flag flag) const override { return box(choices, flag); }
    void setChecked(Flag flag, bool checked) override { box(choices, flag) = checked; }

    std::string otherText() const override { return choices.otherSymbols; }
    void setOtherText(std::string_view text) override {
        choices.otherSymbols = std::string(text);
        ++otherTextSets;
    }

    std::int32_t countValue(Count count) const override {
        return parseInteger(text(choices, count)).value_or(1);
    }
    void setCountValue(Count count, std::int32_t value) override {
        text(choices, count) = std::to_string(std::clamp<std::int32_t>(value, 1, 1024));
    }
};

} // namespace korvel::test
