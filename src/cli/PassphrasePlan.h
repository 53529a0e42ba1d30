#pragma once

#include "cli/BatchPlan.h"
#include "policy/PassphrasePolicy.h"

#include <cstdint>

namespace korvel {

// Passphrases as the command line asks for them: --words words from the --wordlist file,
// joined by --separator, each refusal of PassphrasePolicy told in the words of its options.
class PassphrasePlan : public BatchPlan {
public:
    // count: how many passphrases. Throws UsageError.
    PassphrasePlan(const CliRequest& request, std::uint64_t count);

    double entropyBits() const override { return policy_.entropyBits(); }
    WriteResult run(RandomSource& source, OutputSink& sink) override;

private:
    PassphrasePolicy policy_;
};

} // namespace korvel
