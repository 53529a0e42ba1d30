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

    const MinimumsOutcome& law() const { return policy_.law(); }

    double entropyBits() const override { return policy_.law().bits; }
    WriteResult run(RandomSource& source, OutputSink& sink) override;

private:
    PasswordPolicy policy_;
};

} // namespace korvel
