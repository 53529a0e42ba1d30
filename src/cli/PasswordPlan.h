#pragma once

#include "cli/BatchPlan.h"
#include "cli/GroupMinimums.h"
#include "cli/PasswordStream.h"
#include "cli/PasswordStrength.h"

#include <cstdint>
#include <string>

namespace korvel {

// Passwords: the pool of the chosen groups less the characters left out (--exclude,
// --no-similar), their length and count, and the minimums (--min, --every-group), checked to be
// possible and cheap enough to meet by drawing whole passwords again.
class PasswordPlan : public BatchPlan {
public:
    // Drawing again is refused when one password would take, on average, more characters than
    // this: 2^26, about an eighth of a second of drawing. Below it a batch takes time in
    // proportion to its count; above it, a redrawn password almost never passes.
    static constexpr long double kMostDrawsPerPassword = 67108864.0L;

    // Throws UsageError.
    PasswordPlan(const CliRequest& request, const Options& options);

    const PasswordLaw& Law() const { return law_; }

    double EntropyBits() const override { return law_.bits; }
    WriteResult Run(RandomSource& source, OutputSink& sink) override;

private:
    CharacterGroups::Members excluded_;
    std::string pool_;
    StreamShape shape_;
    GroupMinimums minimums_;
    PasswordLaw law_;
};

} // namespace korvel
