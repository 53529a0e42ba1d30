#include "cli/PasswordPlan.h"

#include "cli/GroupOptionNames.h"
#include "cli/UsageError.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>

namespace korvel {

namespace {

using Reason = PasswordRefusal::Reason;

PasswordChoices choicesOf(const CliRequest& request, const Options& options) {
    PasswordChoices choices;
    choices.options = options;
    choices.excluded = request.exclude.value_or(std::string());
    choices.noSimilar = request.noSimilar;
    choices.everyGroup = request.everyGroup;
    choices.minimums = request.minimums;
    choices.shape.length =
        request.length.value_or(static_cast<std::uint32_t>(options.passwordLength));
    choices.shape.count = request.count.value_or(static_cast<std::uint64_t>(options.passwordCount));
    choices.shape.crlf = request.crlf;
    choices.shape.encoding = request.encoding;
    return choices;
}

std::string exclusionOptions(const CliRequest& request) {
    if (request.exclude && request.noSimilar)
        return "--exclude и --no-similar";
    return request.exclude ? "--exclude" : "--no-similar";
}

std::string groupName(std::size_t kind) {
    return std::string(1, GroupOptionNames::keyOfKind(kind)) + " (--" +
           std::string(GroupOptionNames::optionOfKind(kind)) + ")";
}

std::string minimumOption(std::size_t kind, std::uint32_t n) {
    return "--min " + std::string(1, GroupOptionNames::keyOfKind(kind)) + "=" + std::to_string(n);
}

// The options that asked for minimums, as the messages name them.
std::string requirements(const CliRequest& request) {
    std::string text = request.everyGroup ? "--every-group" : "";
    for (std::size_t kind = 0; kind < CharacterGroups::kKindCount; ++kind) {
        const std::uint32_t n = request.minimums[kind].value_or(0);
        if (n > 0)
            text += (text.empty() ? "" : " ") + minimumOption(kind, n);
    }
    return text;
}

std::string rounded(long double x) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3Lg", x);
    return text.data();
}

std::string rarePasswords(const CliRequest& request, const std::string& odds) {
    return requirements(request) + ": подходит в среднем " + odds +
           ", а предел - 2^26 = 67108864 символов на пароль; уменьшите минимумы или "
           "увеличьте длину";
}

std::string message(const PasswordRefusal& refusal, const CliRequest& request) {
    switch (refusal.reason) {
    case Reason::NoGroups:
        return "Выбери символы пароля! Нужна хотя бы одна группа (--digits, --lower, --upper, "
               "--ru-lower, --ru-upper) или непустой --other";
    case Reason::NothingLeft:
        return exclusionOptions(request) + ": из выбранных символов не осталось ни одного";
    case Reason::PoolTooLarge:
        return "--other: слишком длинный текст";
    case Reason::FewerThanGroups:
        return "--every-group: длина пароля " + std::to_string(refusal.length) +
               " меньше числа выбранных групп символов (" + std::to_string(refusal.groups) +
               "); нужна --length не меньше " + std::to_string(refusal.groups);
    case Reason::GroupNotChosen:
        return minimumOption(refusal.kind, *request.minimums[refusal.kind]) + ": группа " +
               groupName(refusal.kind) + " не выбрана";
    case Reason::GroupEmptied:
        return (refusal.byMinimum ? minimumOption(refusal.kind, *request.minimums[refusal.kind])
                                  : "--every-group") +
               ": в группе " + groupName(refusal.kind) + " не осталось символов после " +
               exclusionOptions(request);
    case Reason::TooShort:
        return requirements(request) + ": нужен пароль не короче " +
               std::to_string(refusal.shortest) + " символов, а длина пароля " +
               std::to_string(refusal.length);
    case Reason::RareBeyondReckoning:
        return rarePasswords(request, "меньше одного пароля из 10^4900");
    case Reason::RareAtMost:
        return rarePasswords(request, "не больше одного пароля из " + rounded(1 / refusal.share));
    case Reason::RareUntold:
        return rarePasswords(request, "меньше одного пароля из 10^12");
    case Reason::Rare:
        return rarePasswords(request, "лишь один пароль из " + rounded(1 / refusal.share) +
                                          ", и на каждый ушло бы около " + rounded(refusal.draws) +
                                          " случайных символов");
    }
    return {};
}

PasswordPolicy settled(const CliRequest& request, const Options& options) {
    std::variant<PasswordPolicy, PasswordRefusal> settled =
        PasswordPolicy::settle(choicesOf(request, options));
    if (const auto* refusal = std::get_if<PasswordRefusal>(&settled))
        throw UsageError(message(*refusal, request));
    return std::get<PasswordPolicy>(std::move(settled));
}

} // namespace

PasswordPlan::PasswordPlan(const CliRequest& request, const Options& options)
    : policy_(settled(request, options)) {}

WriteResult PasswordPlan::run(RandomSource& source, OutputSink& sink) {
    return policy_.run(source, sink);
}

} // namespace korvel
