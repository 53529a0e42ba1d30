#pragma once

#include "cli/CliRequest.h"
#include "generation/Options.h"
#include "generation/RandomSource.h"
#include "policy/OutputSink.h"

#include <memory>

namespace korvel {

// What korvel-cli is going to write, settled and checked before anything is written: passwords
// or passphrases.
class BatchPlan {
public:
    BatchPlan() = default;
    virtual ~BatchPlan() = default;
    BatchPlan(const BatchPlan&) = delete;
    BatchPlan& operator=(const BatchPlan&) = delete;

    // The Shannon entropy of one line written, in bits.
    virtual double entropyBits() const = 0;
    // Reseeds the source once and writes every line; stops at the first write that fails.
    virtual WriteResult run(RandomSource& source, OutputSink& sink) = 0;
};

// Passphrases when --words is given, passwords otherwise. options: the choices after the
// settings file; the request's own choices are laid over them. Throws UsageError for anything
// that cannot be made, so a wrong use writes nothing.
std::unique_ptr<BatchPlan> makeBatchPlan(const CliRequest& request, const Options& options);

} // namespace korvel
