#pragma once

#include "cli/BatchPlan.h"
#include "cli/PassphraseStream.h"

#include <cstdint>
#include <memory>

namespace korvel {

// Passphrases: --words words from the --wordlist file, joined by --separator ("-" unless
// given). The separator must hold a character that no word holds: then every passphrase splits
// back into its words one way only, so each of the K^N word sequences is its own passphrase and
// the strength is exactly N * log2 K.
class PassphrasePlan : public BatchPlan {
public:
    // count: how many passphrases. Throws UsageError.
    PassphrasePlan(const CliRequest& request, std::uint64_t count);

    double EntropyBits() const override { return bits_; }
    WriteResult Run(RandomSource& source, OutputSink& sink) override;

private:
    std::unique_ptr<PassphraseStream> stream_;
    double bits_ = 0;
};

} // namespace korvel
