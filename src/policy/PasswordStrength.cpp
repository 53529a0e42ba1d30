#include "policy/PasswordStrength.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace korvel {

namespace {

// A number and its rate of change as every character's weight q(c) turns into
// q(c) * e^(t * s(c)), s(c) = -log2 q(c), at t = 0. A probability summed over a set of passwords
// this way brings along the sum of p(x) * (s(x_1) + ... + s(x_L)) over the same set, which is
// the part of the entropy that probabilities alone do not give.
struct Dual {
    long double value = 0;
    long double slope = 0;
};

Dual operator+(Dual a, Dual b) {
    return {a.value + b.value, a.slope + b.slope};
}

Dual& operator+=(Dual& a, Dual b) {
    a = a + b;
    return a;
}

Dual operator*(Dual a, Dual b) {
    return {a.value * b.value, a.value * b.slope + a.slope * b.value};
}

Dual operator*(Dual a, long double k) {
    return {a.value * k, a.slope * k};
}

using Members = CharacterGroups::Members;
using Weights = std::array<Dual, 256>;

Weights weightsOf(std::string_view pool) {
    std::array<std::size_t, 256> count{};
    for (const char c : pool)
        ++count[static_cast<unsigned char>(c)];
    Weights w{};
    const auto total = static_cast<long double>(pool.size());
    for (std::size_t c = 0; c < 256; ++c) {
        if (count[c] == 0)
            continue;
        const long double q = static_cast<long double>(count[c]) / total;
        w[c] = {q, -q * std::log2(q)};
    }
    return w;
}

Dual weightOf(const Weights& w, const Members& members) {
    Dual sum;
    for (std::size_t c = 0; c < 256; ++c)
        if (members.test(c))
            sum += w[c];
    return sum;
}

// An exponential generating function in z, which counts characters, and y, which counts those
// of the one group that shares characters with others; z's degree at most `degrees`, y's below
// `sharedBelow`.
class BoundedSeries {
public:
    BoundedSeries(std::size_t degrees, std::size_t sharedBelow)
        : degrees_(degrees), below_(sharedBelow), terms_((degrees + 1) * sharedBelow) {
        terms_[0] = {1, 0};
    }

    // Multiplies by the sum over n < below of (a z + b z y)^n / n!: fewer than `below`
    // characters of a group whose characters weigh a, or b for those also in the shared group.
    void timesTruncatedExp(Dual a, Dual b, std::uint32_t below) {
        // power holds the series times (a z + b z y)^n / n!, whose rows below n are empty;
        // step n makes row d + 1 from row d, so it runs from the top down in place.
        std::vector<Dual> power = terms_;
        const std::size_t top = std::min<std::size_t>(degrees_, top_ + below - 1);
        for (std::uint32_t n = 1; n < below && n <= degrees_; ++n) {
            const Dual an = a * (1.0L / n);
            const Dual bn = b * (1.0L / n);
            for (std::size_t d = std::min(top, top_ + n); d-- > n - 1;) {
                const Dual* from = &power[index(d, 0)];
                Dual* to = &power[index(d + 1, 0)];
                // j never exceeds d: every character the second variable counts is one of d.
                const std::size_t width = std::min(below_, d + 2);
                to[0] = from[0] * an;
                if (b.value == 0 && b.slope == 0) {
                    for (std::size_t j = 1; j < width; ++j)
                        to[j] = from[j] * an;
                } else {
                    for (std::size_t j = 1; j < width; ++j)
                        to[j] = from[j] * an + from[j - 1] * bn;
                }
            }
            std::fill_n(&power[index(n - 1, 0)], below_, Dual{});
            for (std::size_t i = index(n, 0); i < index(std::min(top, top_ + n) + 1, 0); ++i)
                terms_[i] += power[i];
        }
        top_ = top;
    }

    std::size_t top() const { return top_; }

    Dual at(std::size_t d, std::size_t j) const { return terms_[index(d, j)]; }

private:
    std::size_t index(std::size_t d, std::size_t j) const { return d * below_ + j; }

    std::size_t degrees_;
    std::size_t below_;
    std::vector<Dual> terms_;
    std::size_t top_ = 0; // no term above this degree
};

// L! [z^L] of series(z, y) * E(z y) * e^(rest * z), summed over y's powers below sharedBelow,
// where E is the exponential of sharedFree: the probability, with its slope, that the
// password's characters of the series' groups are as the series counts them, those weighing
// sharedFree count only towards the shared group, and all others weigh rest. With
// F(t) = L! / (L - t)! * rest^(L - t), a term E[d][j] meets sum over k < sharedBelow - j of
// sharedFree^k / k! * F(d + k), which one running sum per degree gives for every j at once.
Dual complete(const BoundedSeries& series, Dual rest, std::uint32_t length, Dual sharedFree,
              std::size_t sharedBelow) {
    const std::size_t top = std::min<std::size_t>(series.top() + sharedBelow - 1, length);
    std::vector<Dual> f(top + 1);
    long double logFalling = 0; // log of L! / (L - t)!
    for (std::size_t t = 0; t <= top; ++t) {
        if (t > 0)
            logFalling += std::log(static_cast<long double>(length - t + 1));
        const auto others = static_cast<long double>(length - t);
        if (others == 0) {
            f[t] = {std::exp(logFalling), 0};
        } else if (rest.value > 0) {
            const long double value = std::exp(logFalling + others * std::log(rest.value));
            f[t] = {value, value * others * rest.slope / rest.value};
        }
    }
    std::vector<Dual> freeTerms(sharedBelow); // sharedFree^k / k!
    freeTerms[0] = {1, 0};
    for (std::size_t k = 1; k < sharedBelow; ++k)
        freeTerms[k] = freeTerms[k - 1] * sharedFree * (1.0L / static_cast<long double>(k));

    Dual total;
    std::vector<Dual> reach(sharedBelow + 1); // reach[r]: sum over k < r
    for (std::size_t d = 0; d <= series.top() && d <= length; ++d) {
        for (std::size_t r = 1; r <= sharedBelow; ++r)
            reach[r] = reach[r - 1] + (d + r - 1 <= top ? freeTerms[r - 1] * f[d + r - 1] : Dual{});
        for (std::size_t j = 0; j < sharedBelow; ++j)
            total += series.at(d, j) * reach[sharedBelow - j];
    }
    return total;
}

// With A the passwords meeting every minimum and F_S those holding fewer than the minimum of
// every group in S, P(A) = sum over S of (-1)^|S| P(F_S), and the same for the surprise sums.
// P(F_S) is a sum over the few ways to place fewer than the minimum of each group in S, the
// rest of the password drawn from the characters outside S's groups: an exponential generating
// function. The groups of the table are disjoint; only the other symbols may share characters
// with them, and when they are in S a second variable counts them apart. The subsets are
// visited one group's choice at a time, so those that share their first groups share the work.
class InclusionExclusion {
public:
    InclusionExclusion(const Weights& w, const GroupMinimums& minimums, std::uint32_t length)
        : w_(w), minimums_(minimums), groups_(minimums.groups()), length_(length) {
        for (std::size_t g = 0; g < groups_.count(); ++g) {
            if (minimums.minimum(g) == 0)
                continue;
            if (g == groups_.shared())
                shared_ = g;
            else
                plain_.push_back(g);
        }
    }

    Dual sum() {
        // The subsets without the shared group: disjoint groups, one variable.
        std::size_t degrees = 0;
        for (const std::size_t g : plain_)
            degrees += minimums_.minimum(g) - 1;
        visit(0, BoundedSeries(std::min<std::size_t>(degrees, length_), 1), Members(), 1);
        if (!shared_)
            return sum_;
        // The subsets with it. Its characters outside every group with a minimum are always
        // among those held below its minimum.
        const Members own = groups_.group(*shared_);
        Members elsewhere;
        for (const std::size_t g : plain_)
            elsewhere |= groups_.group(g);
        BoundedSeries series(
            std::min<std::size_t>(degrees + minimums_.minimum(*shared_) - 1, length_),
            minimums_.minimum(*shared_));
        sharedIn_ = true;
        visit(0, std::move(series), own, -1, weightOf(w_, own & ~elsewhere));
        return sum_;
    }

private:
    // Decides whether plain_[k] is in S. inS: the characters of the groups already in it;
    // sharedFree: the weight of the shared group's characters in no group of S, which count
    // only towards the shared group's minimum.
    void visit(std::size_t k, BoundedSeries series, const Members& inS, int sign,
               Dual sharedFree = {}) {
        if (k == plain_.size()) {
            const std::size_t below = sharedIn_ ? minimums_.minimum(*shared_) : 1;
            sum_ += complete(series, weightOf(w_, ~inS), length_, sharedFree, below) *
                    static_cast<long double>(sign);
            return;
        }
        const std::size_t g = plain_[k];
        const Members own = groups_.group(g);
        const Members sharedPart = sharedIn_ ? own & groups_.group(*shared_) : Members();
        const Dual alsoShared = weightOf(w_, sharedPart);
        visit(k + 1, series, inS, sign, sharedFree + alsoShared);
        series.timesTruncatedExp(weightOf(w_, own & ~sharedPart), alsoShared, minimums_.minimum(g));
        visit(k + 1, std::move(series), inS | own, -sign, sharedFree);
    }

    const Weights& w_;
    const GroupMinimums& minimums_;
    const CharacterGroups& groups_;
    std::uint32_t length_;
    std::vector<std::size_t> plain_;    // the groups with a minimum but the shared one
    std::optional<std::size_t> shared_; // the shared group, when it has a minimum
    bool sharedIn_ = false;
    Dual sum_;
};

} // namespace

long double acceptedShareBound(std::string_view pool, std::uint32_t length,
                               const GroupMinimums& minimums) {
    const Weights w = weightsOf(pool);
    const auto n = static_cast<long double>(length);
    long double bound = 1;
    for (std::size_t g = 0; g < minimums.groups().count(); ++g) {
        const auto m = static_cast<long double>(minimums.minimum(g));
        const long double p = weightOf(w, minimums.groups().group(g)).value;
        if (m == 0 || p >= 1)
            continue;
        if (p <= 0 || m > n)
            return 0;
        // P(X >= m) for X ~ Bin(n, p): from m on, each term is at most r times the one before
        // it, so the tail is at most P(X = m) / (1 - r).
        const long double r = (n - m) / (m + 1) * p / (1 - p);
        if (r >= 1)
            continue;
        const long double atM =
            std::exp(std::lgamma(n + 1) - std::lgamma(m + 1) - std::lgamma(n - m + 1) +
                     m * std::log(p) + (n - m) * std::log1p(-p));
        bound = std::min(bound, atM / (1 - r));
    }
    return bound;
}

MinimumsOutcome outcomeOfMinimums(std::string_view pool, std::uint32_t length,
                                  const GroupMinimums& minimums) {
    const Weights w = weightsOf(pool);
    if (!minimums.any()) {
        const Dual all = weightOf(w, ~Members());
        return {1, static_cast<double>(all.slope * length)};
    }
    const Dual accepted = InclusionExclusion(w, minimums, length).sum();
    if (!(accepted.value > 0))
        return {0, 0};
    return {accepted.value,
            static_cast<double>(std::log2(accepted.value) + accepted.slope / accepted.value)};
}

} // namespace korvel
