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

    const Options& Chosen() const { return options_; }

    bool Checked(Flag flag) const override;
    void SetChecked(Flag flag, bool checked) override;
    std::string OtherText() const override;
    void SetOtherText(std::string_view text) override;
    std::int32_t CountValue(Count count) const override;
    void SetCountValue(Count count, std::int32_t value) override;

private:
    Options options_;
};

} // namespace korvel
