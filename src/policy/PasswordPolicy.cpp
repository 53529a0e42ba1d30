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

Members ExcludedBytes(const PasswordChoices& choices) {
    Members excluded;
    for (const char c : choices.excluded)
        excluded.set(static_cast<unsigned char>(c));
    if (choices.noSimilar)
        excluded |= LookAlikeBytes();
    return excluded;
}

PasswordRefusal Refusal(Reason reason) {
    PasswordRefusal refusal;
    refusal.reason = reason;
    return refusal;
}

long double Draws(std::uint32_t length, long double share) {
    return static_cast<long double>(length) / share;
}

// Below this the share is not told apart from zero: it comes out of inclusion-exclusion as a
// difference of numbers near one.
constexpr long double kLeastShareTold = 1e-12L;

} // namespace

PasswordPolicy::PasswordPolicy(std::string pool, GroupMinimums minimums, const StreamShape& shape)
    : pool_(std::move(pool)), minimums_(std::move(minimums)), shape_(shape) {}

std::variant<PasswordPolicy, PasswordRefusal>
PasswordPolicy::Settle(const PasswordChoices& choices) {
    const Members excluded = ExcludedBytes(choices);
    std::string pool = BuildPool(choices.options);
    if (pool.empty())
        return Refusal(Reason::NoGroups);
    std::erase_if(pool, [&](char c) { return excluded.test(static_cast<unsigned char>(c)); });
    if (pool.empty())
        return Refusal(Reason::NothingLeft);
    if (pool.size() > std::numeric_limits<std::uint32_t>::max())
        return Refusal(Reason::PoolTooLarge);

    const std::uint32_t length = choices.shape.length;
    CharacterGroups groups(choices.options, excluded);
    if (choices.everyGroup && length < groups.Count()) {
        PasswordRefusal refusal = Refusal(Reason::FewerThanGroups);
        refusal.length = length;
        refusal.groups = groups.Count();
        return refusal;
    }
    std::vector<std::uint32_t> least(groups.Count(), choices.everyGroup ? 1 : 0);
    std::vector<bool> asked(groups.Count(), false); // a minimum of its own, not of every group
    for (std::size_t slot = 0; slot < CharacterGroups::kSlots; ++slot) {
        const std::uint32_t n = choices.minimums[slot].value_or(0);
        if (n == 0)
            continue;
        const std::optional<std::size_t> index = groups.IndexOfSlot(slot);
        if (!index) {
            PasswordRefusal refusal = Refusal(Reason::GroupNotChosen);
            refusal.slot = slot;
            return refusal;
        }
        least[*index] = std::max(least[*index], n);
        asked[*index] = true;
    }
    for (std::size_t g = 0; g < groups.Count(); ++g) {
        if (least[g] == 0 || groups.Group(g).any())
            continue;
        PasswordRefusal refusal = Refusal(Reason::GroupEmptied);
        refusal.slot = groups.Slot(g);
        refusal.byMinimum = asked[g];
        return refusal;
    }
    PasswordPolicy policy(std::move(pool), GroupMinimums(std::move(groups), std::move(least)),
                          choices.shape);

    // Every group with a minimum has characters left (above), so there is a shortest.
    const std::uint64_t shortest = policy.minimums_.ShortestLength().value_or(0);
    if (shortest > length) {
        PasswordRefusal refusal = Refusal(Reason::TooShort);
        refusal.shortest = shortest;
        refusal.length = length;
        return refusal;
    }
    // A quick bound first: the exact law takes up to a second for the largest minimums.
    const long double most = AcceptedShareBound(policy.pool_, length, policy.minimums_);
    if (!(most > 0))
        return Refusal(Reason::RareBeyondReckoning);
    if (Draws(length, most) > kMostDrawsPerPassword) {
        PasswordRefusal refusal = Refusal(Reason::RareAtMost);
        refusal.share = most;
        return refusal;
    }
    policy.law_ = LawOfPasswords(policy.pool_, length, policy.minimums_);
    if (policy.law_.accepted < kLeastShareTold)
        return Refusal(Reason::RareUntold);
    const long double draws = Draws(length, policy.law_.accepted);
    if (draws > kMostDrawsPerPassword) {
        PasswordRefusal refusal = Refusal(Reason::Rare);
        refusal.share = policy.law_.accepted;
        refusal.draws = draws;
        return refusal;
    }
    return policy;
}

WriteResult PasswordPolicy::Run(RandomSource& source, OutputSink& sink) const {
    PasswordStream stream(pool_, minimums_, shape_);
    return stream.Run(source, sink);
}

} // namespace korvel
