#pragma once

#include "generation/RandomSource.h"
#include "policy/GroupMinimums.h"
#include "policy/OutputSink.h"
#include "policy/PasswordChoices.h"
#include "policy/PasswordRefusal.h"
#include "policy/PasswordStream.h"
#include "policy/PasswordStrength.h"

#include <string>
#include <variant>

namespace korvel {

// Passwords: the pool of the chosen groups less the characters left out, their length and
// count, and the minimums, checked to be possible and cheap enough to meet by drawing whole
// passwords again.
class PasswordPolicy {
public:
    // Drawing again is refused when one password would take, on average, more characters than
    // this: 2^26, about an eighth of a second of drawing. Below it a batch takes time in
    // proportion to its count; above it, a redrawn password almost never passes.
    static constexpr long double kMaxDrawsPerPassword = 67108864.0L;

    // The batch, or why it cannot be made; the first reason found, in the order of
    // PasswordRefusal::Reason.
    static std::variant<PasswordPolicy, PasswordRefusal> settle(const PasswordChoices& choices);

    const MinimumsOutcome& law() const { return law_; }
    // Reseeds the source once and writes every password; stops at the first write that fails.
    WriteResult run(RandomSource& source, OutputSink& sink) const;

private:
    PasswordPolicy(std::string pool, GroupMinimums minimums, const StreamShape& shape);

    std::string pool_;
    GroupMinimums minimums_;
    StreamShape shape_;
    MinimumsOutcome law_;
};

} // namespace korvel
