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

PasswordChoices ChoicesOf(const CliRequest& request, const Options& options) {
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

std::string ExclusionOptions(const CliRequest& request) {
    if (request.exclude && request.noSimilar)
        return "--exclude и --no-similar";
    return request.exclude ? "--exclude" : "--no-similar";
}

std::string GroupName(std::size_t slot) {
    return std::string(1, GroupOptionNames::KeyOfSlot(slot)) + " (--" +
           std::string(GroupOptionNames::OptionOfSlot(slot)) + ")";
}

std::string MinimumOption(std::size_t slot, std::uint32_t n) {
    return "--min " + std::string(1, GroupOptionNames::KeyOfSlot(slot)) + "=" + std::to_string(n);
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

std::string Rounded(long double x) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3Lg", x);
    return text.data();
}

std::string RarePasswords(const CliRequest& request, const std::string& odds) {
    return Requirements(request) + ": подходит в среднем " + odds +
           ", а предел - 2^26 = 67108864 символов на пароль; уменьшите минимумы или "
           "увеличьте длину";
}

std::string Message(const PasswordRefusal& refusal, const CliRequest& request) {
    switch (refusal.reason) {
    case Reason::NoGroups:
        return "Выбери символы пароля! Нужна хотя бы одна группа (--digits, --lower, --upper, "
               "--ru-lower, --ru-upper) или непустой --other";
    case Reason::NothingLeft:
        return ExclusionOptions(request) + ": из выбранных символов не осталось ни одного";
    case Reason::PoolTooLarge:
        return "--other: слишком длинный текст";
    case Reason::FewerThanGroups:
        return "--every-group: длина пароля " + std::to_string(refusal.length) +
               " меньше числа выбранных групп символов (" + std::to_string(refusal.groups) +
               "); нужна --length не меньше " + std::to_string(refusal.groups);
    case Reason::GroupNotChosen:
        return MinimumOption(refusal.slot, *request.minimums[refusal.slot]) + ": группа " +
               GroupName(refusal.slot) + " не выбрана";
    case Reason::GroupEmptied:
        return (refusal.byMinimum ? MinimumOption(refusal.slot, *request.minimums[refusal.slot])
                                  : "--every-group") +
               ": в группе " + GroupName(refusal.slot) + " не осталось символов после " +
               ExclusionOptions(request);
    case Reason::TooShort:
        return Requirements(request) + ": нужен пароль не короче " +
               std::to_string(refusal.shortest) + " символов, а длина пароля " +
               std::to_string(refusal.length);
    case Reason::RareBeyondReckoning:
        return RarePasswords(request, "меньше одного пароля из 10^4900");
    case Reason::RareAtMost:
        return RarePasswords(request, "не больше одного пароля из " + Rounded(1 / refusal.share));
    case Reason::RareUntold:
        return RarePasswords(request, "меньше одного пароля из 10^12");
    case Reason::Rare:
        return RarePasswords(request, "лишь один пароль из " + Rounded(1 / refusal.share) +
                                          ", и на каждый ушло бы около " + Rounded(refusal.draws) +
                                          " случайных символов");
    }
    return {};
}

PasswordPolicy Settled(const CliRequest& request, const Options& options) {
    std::variant<PasswordPolicy, PasswordRefusal> settled =
        PasswordPolicy::Settle(ChoicesOf(request, options));
    if (const auto* refusal = std::get_if<PasswordRefusal>(&settled))
        throw UsageError(Message(*refusal, request));
    return std::get<PasswordPolicy>(std::move(settled));
}

} // namespace

PasswordPlan::PasswordPlan(const CliRequest& request, const Options& options)
    : policy_(Settled(request, options)) {}

WriteResult PasswordPlan::Run(RandomSource& source, OutputSink& sink) {
    return policy_.Run(source, sink);
}

} // namespace korvel
