#include "cli/PasswordStrength.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace korvel {

namespace {

struct Weights {
    std::array<long double, 256> share{};    // q(c): how likely one draw gives c
    std::array<long double, 256> surprise{}; // q(c) * -log2 q(c)
};

Weights WeightsOf(std::string_view pool) {
    std::array<std::size_t, 256> count{};
    for (const char c : pool)
        ++count[static_cast<unsigned char>(c)];
    Weights w;
    const auto total = static_cast<long double>(pool.size());
    for (std::size_t c = 0; c < 256; ++c) {
        if (count[c] == 0)
            continue;
        w.share[c] = static_cast<long double>(count[c]) / total;
        w.surprise[c] = -w.share[c] * std::log2(w.share[c]);
    }
    return w;
}

// Over every subset S of the groups, the characters outside all groups of S: their total share
// Q and their total surprise F. Inclusion-exclusion then gives, for a password of length L,
// P(allowed) = sum (-1)^|S| Q^L and E[-log2 q(first character); allowed] = sum (-1)^|S| F Q^(L-1).
template <typename Visit>
void ForEachSubset(const Weights& w, const CharacterGroups& groups, Visit visit) {
    const std::size_t subsets = std::size_t{1} << groups.Count();
    for (std::size_t s = 0; s < subsets; ++s) {
        CharacterGroups::Members excluded;
        int size = 0;
        for (std::size_t g = 0; g < groups.Count(); ++g) {
            if ((s >> g) & 1u) {
                excluded |= groups.Group(g);
                ++size;
            }
        }
        long double q = 0;
        long double f = 0;
        for (std::size_t c = 0; c < 256; ++c) {
            if (!excluded.test(c)) {
                q += w.share[c];
                f += w.surprise[c];
            }
        }
        visit(size % 2 == 0 ? 1.0L : -1.0L, q, f);
    }
}

long double Power(long double base, std::uint32_t exponent) {
    return exponent == 0 ? 1.0L : std::pow(base, static_cast<long double>(exponent));
}

} // namespace

double PasswordEntropyBits(std::string_view pool, std::uint32_t length,
                           const CharacterGroups* everyGroup) {
    const Weights w = WeightsOf(pool);
    if (everyGroup == nullptr || everyGroup->Count() == 0 || length == 0) {
        long double perCharacter = 0;
        for (const long double s : w.surprise)
            perCharacter += s;
        return static_cast<double>(perCharacter * length);
    }
    // H = -sum p(x) log2 p(x) over allowed x, with p(x) = prod q(x_i) / P(allowed)
    //   = L * E[-log2 q(x_1); allowed] / P(allowed) + log2 P(allowed).
    long double allowed = 0;
    long double surprise = 0;
    ForEachSubset(w, *everyGroup, [&](long double sign, long double q, long double f) {
        allowed += sign * Power(q, length);
        surprise += sign * f * Power(q, length - 1);
    });
    if (allowed <= 0)
        return 0;
    return static_cast<double>(static_cast<long double>(length) * surprise / allowed +
                               std::log2(allowed));
}

} // namespace korvel
