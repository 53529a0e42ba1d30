#pragma once

#include "generation/Options.h"
#include "generation/RandomSource.h"

#include <string>
#include <string_view>

namespace korvel {

// The output text of one batch: options.passwordCount passwords of options.passwordLength pool
// characters each, joined by CR LF, with no line break after the last. Reseeds the source once,
// then one Draw per character. The pool must not be empty: refusing an empty pool is the caller's
// job.
std::string generateBatch(const Options& options, std::string_view pool, RandomSource& source);

} // namespace korvel
