#pragma once

#include "generation/CharacterGroup.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// The window's yes/no choices: a check box for each character group, in the group table's order,
// then the other symbols and the save box.
enum class Flag {
    Digits,
    LatinLower,
    LatinUpper,
    RussianLower,
    RussianUpper,
    UseOther,
    SaveOnExit
};
enum class Count { PasswordLength, PasswordCount };

constexpr Flag flagOf(CharacterGroup group) {
    return static_cast<Flag>(indexOf(group));
}
static_assert(flagOf(CharacterGroup::RussianUpper) == Flag::RussianUpper);

// What loading and saving the choices needs of the main window. The choices live in the
// window's controls and nowhere else, so the settings code reads and sets them through this.
class OptionControls {
public:
    OptionControls() = default;
    virtual ~OptionControls() = default;
    // Used only through a reference: a copy would slice off the window behind it.
    OptionControls(const OptionControls&) = delete;
    OptionControls& operator=(const OptionControls&) = delete;

    virtual bool checked(Flag flag) const = 0;
    // A change of tick reacts as a click does (ticking the other symbols enables their field).
    virtual void setChecked(Flag flag, bool checked) = 0;

    // The other-symbols text as code-page-1251 bytes.
    virtual std::string otherText() const = 0;
    virtual void setOtherText(std::string_view text) = 0;

    // The number the count field's text holds, not clamped; 1 when it holds none.
    virtual std::int32_t countValue(Count count) const = 0;
    // Clamps to 1..1024 and shows the decimal text.
    virtual void setCountValue(Count count, std::int32_t value) = 0;
};

} // namespace korvel
