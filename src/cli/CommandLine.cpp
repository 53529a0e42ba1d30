#include "cli/CommandLine.h"

#include "cli/GroupOptionNames.h"
#include "cli/UsageError.h"
#include "policy/GroupMinimums.h"
#include "text/Cp1251.h"
#include "text/UnicodeCategory.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace korvel {

namespace {

enum class Id {
    Help,
    Version,
    Group,
    Other,
    Length,
    Count,
    Settings,
    Encoding,
    Crlf,
    Lf,
    EveryGroup,
    Entropy,
    Exclude,
    NoSimilar,
    Min,
    Words,
    WordList,
    Separator
};
enum class Takes { Nothing, Value, MaybeValue };

struct Option {
    Id id;
    std::string_view longName;
    char shortName; // 0: none
    Takes takes;
    std::string_view expects;                      // what the value must be, for the messages
    CharacterGroup group = CharacterGroup::Digits; // with Id::Group
};

constexpr std::string_view kLengthExpects = "целое число от 1 до 1000000 (столько символов "
                                            "вмещает один блок вывода)";
constexpr std::string_view kCountExpects = "целое число от 1 до 18446744073709551615";
constexpr std::string_view kMinExpects = "ГРУППА=N, где ГРУППА - d, l, u, r, R или o, а N - целое "
                                         "число от 0 до 100";
static_assert(GroupMinimums::kLargestMinimum == 100, "kMinExpects names the largest minimum");
constexpr std::string_view kWordsExpects = "целое число от 1 до 1000";
static_assert(kMaxWords == 1000, "kWordsExpects names the most words");

constexpr auto kPlainOptions = std::to_array<Option>({
    {Id::Help, "help", 'h', Takes::Nothing, {}},
    {Id::Version, "version", 0, Takes::Nothing, {}},
    {Id::Other, "other", 'o', Takes::Value, "текст из символов кодовой страницы 1251"},
    {Id::Length, "length", 'L', Takes::Value, kLengthExpects},
    {Id::Count, "count", 'c', Takes::Value, kCountExpects},
    {Id::Settings, "settings", 's', Takes::MaybeValue, "путь к файлу настроек"},
    {Id::Encoding, "encoding", 'e', Takes::Value, "utf-8 или cp1251"},
    {Id::Crlf, "crlf", 0, Takes::Nothing, {}},
    {Id::Lf, "lf", 0, Takes::Nothing, {}},
    {Id::EveryGroup, "every-group", 'g', Takes::Nothing, {}},
    {Id::Entropy, "entropy", 'b', Takes::Nothing, {}},
    {Id::Exclude, "exclude", 'x', Takes::Value, "текст в кодировке UTF-8"},
    {Id::NoSimilar, "no-similar", 'B', Takes::Nothing, {}},
    {Id::Min, "min", 'm', Takes::Value, kMinExpects},
    {Id::Words, "words", 'w', Takes::Value, kWordsExpects},
    {Id::WordList, "wordlist", 'W', Takes::Value, "путь к файлу со списком слов"},
    {Id::Separator, "separator", 0, Takes::Value, "текст (разделитель слов)"},
});

// One option for each character group, named as --min names them, then the rest.
const auto kOptions = [] {
    std::array<Option, kCharacterGroupCount + kPlainOptions.size()> all{};
    std::size_t at = 0;
    for (const CharacterGroupInfo& info : kCharacterGroups) {
        const std::size_t kind = indexOf(info.group);
        all[at++] = {Id::Group,
                     GroupOptionNames::optionOfKind(kind),
                     GroupOptionNames::keyOfKind(kind),
                     Takes::Nothing,
                     {},
                     info.group};
    }
    for (const Option& option : kPlainOptions)
        all[at++] = option;
    return all;
}();

std::string inGuillemets(std::string_view text) {
    return "«" + std::string(text) + "»";
}

std::string optionName(const Option& option) {
    return "--" + std::string(option.longName);
}

[[noreturn]] void refuse(const Option& option, std::string_view value) {
    throw UsageError(optionName(option) + ": ожидается " + std::string(option.expects) + ", а не " +
                     inGuillemets(value));
}

// Decimal digits only: a sign, a blank or a fraction is a mistake worth telling.
std::optional<std::uint64_t> parseWhole(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::u32string decoded(const Option& option, std::string_view utf8) {
    std::optional<std::u32string> text = decodeUtf8(utf8);
    if (!text)
        throw UsageError(optionName(option) + ": текст не в кодировке UTF-8");
    return std::move(*text);
}

void refuseControls(const Option& option, std::u32string_view text) {
    for (const char32_t cp : text)
        if (isControlCharacter(cp))
            throw UsageError(optionName(option) + ": управляющий символ " + codePointName(cp) +
                             " не допускается");
}

// Characters that make a text read otherwise than it is: an invisible one (a zero-width space
// makes "a-b" of "a\u200B-b"), and a combining mark, which changes the character before it ("е"
// and U+0308 read as "ё"). With passwordCharacters, a character that may stand in a password
// is let pass: the soft hyphen is one of the other symbols, and so one to leave out.
void refuseInvisible(const Option& option, std::u32string_view text, bool passwordCharacters) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        if (passwordCharacters && cp <= 0xFFFF && encodeCp1251Char(static_cast<char16_t>(cp)))
            continue;
        if (isFormatCharacter(cp))
            throw UsageError(optionName(option) + ": невидимый символ " + codePointName(cp) +
                             " не допускается: с ним текст читается не так, как задан");
        if (isCombiningMark(cp)) {
            std::string after;
            if (i > 0) {
                appendUtf8(text[i - 1], after);
                after = " после " + inGuillemets(after);
            }
            throw UsageError(optionName(option) + ": комбинируемый знак " + codePointName(cp) +
                             after +
                             " не допускается: он сливается с символом перед ним, и текст "
                             "читается не так, как задан");
        }
    }
}

// The other-symbols text as the window's field holds it: characters of code page 1251 that are
// not control characters, repeats kept (they weigh).
std::string otherBytes(const Option& option, std::string_view utf8) {
    refuseControls(option, decoded(option, utf8));
    // Decoded has refused any text that is not UTF-8.
    Cp1251Conversion text = *utf8ToCp1251(utf8);
    if (const std::optional<Unmappable> lacking = text.unmappable) {
        std::string shown;
        appendUtf8(lacking->codePoint, shown);
        throw UsageError(optionName(option) + ": символа " + inGuillemets(shown) + " (" +
                         codePointName(lacking->codePoint) + ") нет в кодовой странице 1251");
    }
    return std::move(text.bytes);
}

// The code-page bytes of the characters to leave out. One the code page cannot hold is never in a
// password anyway, so it is let pass: a site's list of refused characters may well have some.
std::string excludedBytes(const Option& option, std::string_view utf8) {
    const std::u32string text = decoded(option, utf8);
    refuseInvisible(option, text, true);
    std::string bytes;
    for (const char32_t cp : text) {
        if (cp > 0xFFFF)
            continue;
        if (const std::optional<char> byte = encodeCp1251Char(static_cast<char16_t>(cp)))
            bytes.push_back(*byte);
    }
    return bytes;
}

// "d=2": a group's key, then how many of its characters a password holds at least.
void readMinimum(const Option& option, std::string_view value, CliRequest& request) {
    if (value.size() < 3 || value[1] != '=')
        refuse(option, value);
    const std::optional<std::size_t> kind = GroupOptionNames::kindOfKey(value[0]);
    const std::optional<std::uint64_t> n = parseWhole(value.substr(2));
    if (!kind || !n || *n > GroupMinimums::kLargestMinimum)
        refuse(option, value);
    request.minimums[*kind] = static_cast<std::uint32_t>(*n);
}

std::filesystem::path pathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

OutputEncoding encodingNamed(const Option& option, std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "utf-8" || lower == "utf8")
        return OutputEncoding::Utf8;
    if (lower == "cp1251" || lower == "windows-1251" || lower == "1251")
        return OutputEncoding::Cp1251;
    refuse(option, name);
}

void apply(const Option& option, std::optional<std::string_view> value, CliRequest& request) {
    switch (option.id) {
    case Id::Help:
        request.help = true;
        return;
    case Id::Version:
        request.version = true;
        return;
    case Id::Group:
        request.groups[indexOf(option.group)] = request.groupsGiven = true;
        return;
    case Id::Other:
        request.other = otherBytes(option, *value);
        request.groupsGiven = true;
        return;
    case Id::Length: {
        const std::optional<std::uint64_t> n = parseWhole(*value);
        if (!n || *n < 1 || *n > kMaxPasswordLength)
            refuse(option, *value);
        request.length = static_cast<std::uint32_t>(*n);
        return;
    }
    case Id::Count: {
        const std::optional<std::uint64_t> n = parseWhole(*value);
        if (!n || *n < 1)
            refuse(option, *value);
        request.count = *n;
        return;
    }
    case Id::Settings:
        request.useSettings = true;
        if (value) {
            if (value->empty())
                refuse(option, *value);
            request.settingsFile = pathOf(*value);
        } else {
            request.settingsFile.reset();
        }
        return;
    case Id::Encoding:
        request.encoding = encodingNamed(option, *value);
        return;
    case Id::Crlf:
        request.crlf = true;
        return;
    case Id::Lf:
        request.crlf = false;
        return;
    case Id::EveryGroup:
        request.everyGroup = true;
        return;
    case Id::Entropy:
        request.entropy = true;
        return;
    case Id::Exclude:
        request.exclude = request.exclude.value_or(std::string()) + excludedBytes(option, *value);
        return;
    case Id::NoSimilar:
        request.noSimilar = true;
        return;
    case Id::Min:
        readMinimum(option, *value, request);
        return;
    case Id::Words: {
        const std::optional<std::uint64_t> n = parseWhole(*value);
        if (!n || *n < 1 || *n > kMaxWords)
            refuse(option, *value);
        request.words = static_cast<std::uint32_t>(*n);
        return;
    }
    case Id::WordList:
        if (value->empty())
            refuse(option, *value);
        request.wordList = pathOf(*value);
        return;
    case Id::Separator: {
        const std::u32string text = decoded(option, *value);
        refuseControls(option, text);
        refuseInvisible(option, text, false);
        request.separator = std::string(*value);
        return;
    }
    }
}

bool looksLikeOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

} // namespace

CliRequest parseCommandLine(std::span<const std::string> args) {
    CliRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasNext = i + 1 < args.size();
        if (arg == "--") {
            if (hasNext)
                throw UsageError("лишний аргумент " + inGuillemets(args[i + 1]) +
                                 ": korvel-cli принимает только ключи");
            break;
        }
        if (!looksLikeOption(arg))
            throw UsageError("лишний аргумент " + inGuillemets(arg) +
                             ": korvel-cli принимает только ключи");

        if (arg.starts_with("--")) {
            const std::size_t equals = arg.find('=');
            const std::string_view name = arg.substr(
                2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
            const auto* option = std::find_if(kOptions.begin(), kOptions.end(),
                                              [&](const Option& o) { return o.longName == name; });
            if (option == kOptions.end())
                throw UsageError("неизвестный ключ " + inGuillemets(arg.substr(0, equals)));
            std::optional<std::string_view> value;
            if (equals != std::string_view::npos)
                value = arg.substr(equals + 1);
            switch (option->takes) {
            case Takes::Nothing:
                if (value)
                    throw UsageError("ключ " + optionName(*option) + " не принимает значения");
                break;
            case Takes::Value:
                if (!value) {
                    if (!hasNext)
                        throw UsageError("ключу " + optionName(*option) +
                                         " нужно значение: " + std::string(option->expects));
                    value = args[++i];
                }
                break;
            case Takes::MaybeValue:
                if (!value && hasNext && !looksLikeOption(args[i + 1]))
                    value = args[++i];
                break;
            }
            apply(*option, value, request);
            continue;
        }

        // A group of short letters; a letter that takes a value takes the rest of the group.
        for (std::size_t at = 1; at < arg.size(); ++at) {
            const char letter = arg[at];
            const auto* option =
                std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& o) {
                    return o.shortName != 0 && o.shortName == letter;
                });
            if (option == kOptions.end()) {
                // A letter outside ASCII is several bytes: show the whole argument then.
                const bool ascii = static_cast<unsigned char>(letter) < 0x80;
                throw UsageError("неизвестный ключ " + inGuillemets(ascii
                                                                        ? std::string("-") + letter
                                                                        : std::string(arg)));
            }
            if (option->takes == Takes::Nothing) {
                apply(*option, std::nullopt, request);
                continue;
            }
            std::optional<std::string_view> value;
            if (at + 1 < arg.size())
                value = arg.substr(at + 1);
            else if (hasNext && (option->takes == Takes::Value || !looksLikeOption(args[i + 1])))
                value = args[++i];
            else if (option->takes == Takes::Value)
                throw UsageError("ключу " + optionName(*option) +
                                 " нужно значение: " + std::string(option->expects));
            apply(*option, value, request);
            break;
        }
    }
    return request;
}

} // namespace korvel
