#pragma once

#include "generation/Options.h"
#include "settings/OptionControls.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace korvel {

// The choices as plain data, filled by the settings file the way the window's controls are:
// a count is brought into 1..1024 when it is set.
class CliControls : public OptionControls {
public:
    explicit CliControls(Options start) : options_(std::move(start)) {}

    const Options& chosen() const { return options_; }

    bool checked(Flag flag) const override;
    void setChecked(Flag flag, bool checked) override;
    std::string otherText() const override;
    void setOtherText(std::string_view text) override;
    std::int32_t countValue(Count count) const override;
    void setCountValue(Count count, std::int32_t value) override;

private:
    Options options_;
};

} // namespace korvel
