#include "cli/PassphrasePlan.h"

#include "cli/UsageError.h"
#include "cli/WordListFile.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace korvel {

namespace {

using Reason = PassphraseRefusal::Reason;

std::string inGuillemets(std::string_view text) {
    return "«" + std::string(text) + "»";
}

// What --words does not go with: the options that shape characters of a password.
void refuseCharacterOptions(const CliRequest& request) {
    std::string other;
    if (request.groupsGiven)
        other = "ключами групп символов и --other";
    else if (request.length)
        other = "--length (длину фразы задаёт --words)";
    else if (request.exclude)
        other = "--exclude";
    else if (request.noSimilar)
        other = "--no-similar";
    else if (std::any_of(request.minimums.begin(), request.minimums.end(),
                         [](const auto& n) { return n.has_value(); }))
        other = "--min";
    else if (request.everyGroup)
        other = "--every-group";
    if (!other.empty())
        throw UsageError("--words: фразы из слов не сочетаются с " + other);
}

std::string message(const PassphraseRefusal& refusal) {
    switch (refusal.reason) {
    case Reason::TooManyWords:
        return "--wordlist: больше 4294967295 разных слов";
    case Reason::NoSeparator:
        return "--separator: без разделителя фразы из разных слов могут совпасть "
               "(«на»+«бор» и «набор»); нужен символ, которого нет ни в одном слове";
    case Reason::SeparatorInWords:
        return "--separator: каждый символ разделителя " + inGuillemets(refusal.text) +
               " есть и в словах (например, в " + inGuillemets(refusal.example) +
               "), так что фразы из разных слов могут совпасть; нужен разделитель с "
               "символом, которого нет ни в одном слове";
    case Reason::NotInCodePage: {
        std::string shown;
        appendUtf8(refusal.codePoint, shown);
        return "--encoding cp1251: в " +
               std::string(refusal.inSeparator ? "разделителе" : "слове") + " " +
               inGuillemets(refusal.text) + " символ " + inGuillemets(shown) + " (" +
               codePointName(refusal.codePoint) + "), которого нет в кодовой странице 1251";
    }
    }
    return {};
}

PassphrasePolicy settled(const CliRequest& request, std::uint64_t count) {
    refuseCharacterOptions(request);
    if (!request.wordList)
        throw UsageError("--words: нужен список слов: --wordlist ФАЙЛ, одно слово в строке");
    const WordList list = WordListFile::load(*request.wordList);
    PassphraseShape shape;
    shape.count = count;
    shape.words = *request.words;
    shape.crlf = request.crlf;
    std::variant<PassphrasePolicy, PassphraseRefusal> settled = PassphrasePolicy::settle(
        list, request.separator.value_or(std::string(PassphrasePolicy::kDefaultSeparator)),
        request.encoding, shape);
    if (const auto* refusal = std::get_if<PassphraseRefusal>(&settled))
        throw UsageError(message(*refusal));
    return std::get<PassphrasePolicy>(std::move(settled));
}

} // namespace

PassphrasePlan::PassphrasePlan(const CliRequest& request, std::uint64_t count)
    : policy_(settled(request, count)) {}

WriteResult PassphrasePlan::run(RandomSource& source, OutputSink& sink) {
    return policy_.run(source, sink);
}

} // namespace korvel
