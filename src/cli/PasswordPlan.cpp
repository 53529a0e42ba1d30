#include "cli/PasswordPlan.h"

#include "cli/LookAlikes.h"
#include "cli/UsageError.h"
#include "generation/CharacterPool.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace korvel {

namespace {

using Members = CharacterGroups::Members;

Members ExcludedBytes(const CliRequest& request) {
    Members excluded;
    for (const char c : request.exclude.value_or(std::string()))
        excluded.set(static_cast<unsigned char>(c));
    if (request.noSimilar)
        excluded |= LookAlikeBytes();
    return excluded;
}

std::string ExclusionOptions(const CliRequest& request) {
    if (request.exclude && request.noSimilar)
        return "--exclude и --no-similar";
    return request.exclude ? "--exclude" : "--no-similar";
}

std::string GroupName(std::size_t slot) {
    return std::string(1, CharacterGroups::KeyOfSlot(slot)) + " (--" +
           std::string(CharacterGroups::OptionOfSlot(slot)) + ")";
}

std::string MinimumOption(std::size_t slot, std::uint32_t n) {
    return "--min " + std::string(1, CharacterGroups::KeyOfSlot(slot)) + "=" + std::to_string(n);
}

// The options that asked for minimums, as the messages name them.
std::string Requirements(const CliRequest& request) {
    std::string text = request.everyGroup ? "--every-group" : "";
    for (std::size_t slot = 0; slot < CharacterGroups::kSlots; ++slot) {
        const std::uint32_t n = request.minimums[slot].value_or(0);
        if (n > 0)
            text += (text.empty() ? "" : " ") + MinimumOption(slot, n);
    }
    return text;
}

std::string PoolOf(const CliRequest& request, const Options& options, const Members& excluded) {
    std::string pool = BuildPool(options);
    if (pool.empty())
        throw UsageError("Выбери символы пароля! Нужна хотя бы одна группа (--digits, --lower, "
                         "--upper, --ru-lower, --ru-upper) или непустой --other");
    std::erase_if(pool, [&](char c) { return excluded.test(static_cast<unsigned char>(c)); });
    if (pool.empty())
        throw UsageError(ExclusionOptions(request) +
                         ": из выбранных символов не осталось ни одного");
    if (pool.size() > std::numeric_limits<std::uint32_t>::max())
        throw UsageError("--other: слишком длинный текст");
    return pool;
}

StreamShape ShapeOf(const CliRequest& request, const Options& options) {
    StreamShape shape;
    shape.length = request.length.value_or(static_cast<std::uint32_t>(options.passwordLength));
    shape.count = request.count.value_or(static_cast<std::uint64_t>(options.passwordCount));
    shape.crlf = request.crlf;
    shape.encoding = request.encoding;
    return shape;
}

GroupMinimums MinimumsOf(const CliRequest& request, const Options& options, const Members& excluded,
                         std::uint32_t length) {
    CharacterGroups groups(options, excluded);
    if (request.everyGroup && length < groups.Count())
        throw UsageError("--every-group: длина пароля " + std::to_string(length) +
                         " меньше числа выбранных групп символов (" +
                         std::to_string(groups.Count()) + "); нужна --length не меньше " +
                         std::to_string(groups.Count()));
    std::vector<std::uint32_t> least(groups.Count(), request.everyGroup ? 1 : 0);
    std::vector<bool> asked(groups.Count(), false); // a minimum of --min, not of --every-group
    for (std::size_t slot = 0; slot < CharacterGroups::kSlots; ++slot) {
        const std::uint32_t n = request.minimums[slot].value_or(0);
        if (n == 0)
            continue;
        const std::optional<std::size_t> index = groups.IndexOfSlot(slot);
        if (!index)
            throw UsageError(MinimumOption(slot, n) + ": группа " + GroupName(slot) +
                             " не выбрана");
        least[*index] = std::max(least[*index], n);
        asked[*index] = true;
    }
    for (std::size_t g = 0; g < groups.Count(); ++g) {
        if (least[g] == 0 || groups.Group(g).any())
            continue;
        const std::size_t slot = groups.Slot(g);
        throw UsageError(
            (asked[g] ? MinimumOption(slot, *request.minimums[slot]) : "--every-group") +
            ": в группе " + GroupName(slot) + " не осталось символов после " +
            ExclusionOptions(request));
    }
    return GroupMinimums(std::move(groups), std::move(least));
}

std::string Rounded(long double x) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3Lg", x);
    return text.data();
}

long double Draws(std::uint32_t length, long double share) {
    return static_cast<long double>(length) / share;
}

// Below this the share is not told apart from zero: it comes out of inclusion-exclusion as a
// difference of numbers near one.
constexpr long double kLeastShareTold = 1e-12L;

[[noreturn]] void RefuseRarePasswords(const CliRequest& request, const std::string& odds) {
    throw UsageError(Requirements(request) + ": подходит в среднем " + odds +
                     ", а предел - 2^26 = 67108864 символов на пароль; уменьшите минимумы или "
                     "увеличьте длину");
}

} // namespace

PasswordPlan::PasswordPlan(const CliRequest& request, const Options& options)
    : excluded_(ExcludedBytes(request)), pool_(PoolOf(request, options, excluded_)),
      shape_(ShapeOf(request, options)),
      minimums_(MinimumsOf(request, options, excluded_, shape_.length)) {
    // Every group with a minimum has characters left (MinimumsOf), so there is a shortest.
    const std::uint64_t shortest = minimums_.ShortestLength().value_or(0);
    if (shortest > shape_.length)
        throw UsageError(Requirements(request) + ": нужен пароль не короче " +
                         std::to_string(shortest) + " символов, а длина пароля " +
                         std::to_string(shape_.length));
    // A quick bound first: the exact law takes up to a second for the largest minimums.
    const long double most = AcceptedShareBound(pool_, shape_.length, minimums_);
    if (!(most > 0))
        RefuseRarePasswords(request, "меньше одного пароля из 10^4900");
    if (Draws(shape_.length, most) > kMostDrawsPerPassword)
        RefuseRarePasswords(request, "не больше одного пароля из " + Rounded(1 / most));
    law_ = LawOfPasswords(pool_, shape_.length, minimums_);
    if (law_.accepted < kLeastShareTold)
        RefuseRarePasswords(request, "меньше одного пароля из 10^12");
    const long double draws = Draws(shape_.length, law_.accepted);
    if (draws > kMostDrawsPerPassword)
        RefuseRarePasswords(request, "лишь один пароль из " + Rounded(1 / law_.accepted) +
                                         ", и на каждый ушло бы около " + Rounded(draws) +
                                         " случайных символов");
}

WriteResult PasswordPlan::Run(RandomSource& source, OutputSink& sink) {
    PasswordStream stream(pool_, minimums_, shape_);
    return stream.Run(source, sink);
}

} // namespace korvel
