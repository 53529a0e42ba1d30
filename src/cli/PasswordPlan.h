#pragma once

#include "cli/BatchPlan.h"
#include "policy/PasswordPolicy.h"

namespace korvel {

// Passwords as the command line asks for them: its choices laid over the settings file's, and
// each refusal of PasswordPolicy told in the words of the options that asked.
class PasswordPlan : public BatchPlan {
public:
    // Throws UsageError.
    PasswordPlan(const CliRequest& request, const Options& options);

    const PasswordLaw& Law() const { return policy_.Law(); }

    double EntropyBits() const override { return policy_.Law().bits; }
    WriteResult Run(RandomSource& source, OutputSink& sink) override;

private:
    PasswordPolicy policy_;
};

} // namespace korvel
