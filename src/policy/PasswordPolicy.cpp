/*
 * Turns a PasswordChoices into a PasswordPolicy, or into the first reason it cannot be made.
 * settle builds the pool, removes the excluded and look-alike bytes, and builds the groups and
 * their minimums. It then checks, cheapest first: the shortest length that can work, an upper
 * bound on the share of passwords that pass, and the exact law from outcomeOfMinimums. run builds
 * a fresh PasswordStream from the settled pool, minimums and shape on each call.
 */
#include "policy/PasswordPolicy.h"

#include "generation/CharacterPool.h"
#include "policy/LookAlikes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace korvel {

namespace {

using Members = CharacterGroups::Members;
using Reason = PasswordRefusal::Reason;

Members excludedBytes(const PasswordChoices& choices) {
    Members excluded;
    for (const char c : choices.excluded)
        excluded.set(static_cast<unsigned char>(c));
    if (choices.noSimilar)
        excluded |= lookAlikeBytes();
    return excluded;
}

PasswordRefusal refusalFor(Reason reason) {
    PasswordRefusal refusal;
    refusal.reason = reason;
    return refusal;
}

// Each attempt draws length characters and passes with probability share, so it takes 1/share
// attempts on average. Example: length 12 and share 0.25 give 48.
long double drawsPerPassword(std::uint32_t length, long double share) {
    return static_cast<long double>(length) / share;
}

// Below this the share is not told apart from zero: it comes out of inclusion-exclusion as a
// difference of numbers near one.
constexpr long double kLeastShareTold = 1e-12L;

} // namespace

PasswordPolicy::PasswordPolicy(std::string pool, GroupMinimums minimums, const StreamShape& shape)
    : pool_(std::move(pool)), minimums_(std::move(minimums)), shape_(shape) {}

std::variant<PasswordPolicy, PasswordRefusal>
PasswordPolicy::settle(const PasswordChoices& choices) {
    const Members excluded = excludedBytes(choices);
    std::string pool = buildPool(choices.options);
    if (pool.empty())
        return refusalFor(Reason::NoGroups);
    // Removing only after the NoGroups check gives an empty choice and a fully excluded pool
    // different reasons.
    std::erase_if(pool, [&](char c) { return excluded.test(static_cast<unsigned char>(c)); });
    if (pool.empty())
        return refusalFor(Reason::NothingLeft);
    // draw takes a 32-bit bound.
    if (pool.size() > std::numeric_limits<std::uint32_t>::max())
        return refusalFor(Reason::PoolTooLarge);

    const std::uint32_t length = choices.shape.length;
    CharacterGroups groups(choices.options, excluded);
    if (choices.everyGroup && length < groups.count()) {
        PasswordRefusal refusal = refusalFor(Reason::FewerThanGroups);
        refusal.length = length;
        refusal.groups = groups.count();
        return refusal;
    }
    // --every-group sets 1 everywhere, and an explicit minimum raises it by max: 3 stays 3, and a
    // requested 0 is skipped, leaving 1.
    std::vector<std::uint32_t> least(groups.count(), choices.everyGroup ? 1 : 0);
    std::vector<bool> asked(groups.count(), false); // a minimum of its own, not of every group
    for (std::size_t kind = 0; kind < CharacterGroups::kKindCount; ++kind) {
        const std::uint32_t n = choices.minimums[kind].value_or(0);
        if (n == 0)
            continue;
        const std::optional<std::size_t> index = groups.indexOfKind(kind);
        if (!index) {
            PasswordRefusal refusal = refusalFor(Reason::GroupNotChosen);
            refusal.kind = kind;
            return refusal;
        }
        least[*index] = std::max(least[*index], n);
        asked[*index] = true;
    }
    // byMinimum tells whether an emptied group's minimum was asked for on its own or came only
    // from --every-group.
    for (std::size_t g = 0; g < groups.count(); ++g) {
        if (least[g] == 0 || groups.group(g).any())
            continue;
        PasswordRefusal refusal = refusalFor(Reason::GroupEmptied);
        refusal.kind = groups.kindOf(g);
        refusal.byMinimum = asked[g];
        return refusal;
    }
    PasswordPolicy policy(std::move(pool), GroupMinimums(std::move(groups), std::move(least)),
                          choices.shape);

    // Every group with a minimum has characters left (above), so there is a shortest.
    const std::uint64_t shortest = policy.minimums_.shortestLength().value_or(0);
    if (shortest > length) {
        PasswordRefusal refusal = refusalFor(Reason::TooShort);
        refusal.shortest = shortest;
        refusal.length = length;
        return refusal;
    }
    // A quick bound first: the exact law takes up to a second for the largest minimums.
    const long double most = acceptedShareBound(policy.pool_, length, policy.minimums_);
    // The negated test also refuses a NaN bound.
    if (!(most > 0))
        return refusalFor(Reason::RareBeyondReckoning);
    // The exact share never exceeds the bound, so a bound that already needs too many draws
    // settles the matter without the slow exact law.
    if (drawsPerPassword(length, most) > kMaxDrawsPerPassword) {
        PasswordRefusal refusal = refusalFor(Reason::RareAtMost);
        refusal.share = most;
        return refusal;
    }
    policy.law_ = outcomeOfMinimums(policy.pool_, length, policy.minimums_);
    if (policy.law_.accepted < kLeastShareTold)
        return refusalFor(Reason::RareUntold);
    const long double draws = drawsPerPassword(length, policy.law_.accepted);
    if (draws > kMaxDrawsPerPassword) {
        PasswordRefusal refusal = refusalFor(Reason::Rare);
        refusal.share = policy.law_.accepted;
        refusal.draws = draws;
        return refusal;
    }
    return policy;
}

// The policy is not changed, so it can run more than once, each run with its own stream.
WriteResult PasswordPolicy::run(RandomSource& source, OutputSink& sink) const {
    PasswordStream stream(pool_, minimums_, shape_);
    return stream.run(source, sink);
}

} // namespace korvel
