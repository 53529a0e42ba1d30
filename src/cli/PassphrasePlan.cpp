#include "cli/PassphrasePlan.h"

#include "cli/UsageError.h"
#include "cli/WordList.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

namespace {

constexpr std::string_view kDefaultSeparator = "-";

std::string Quoted(std::string_view text) {
    return "«" + std::string(text) + "»";
}

// What --words does not go with: the options that shape characters of a password.
void RefuseCharacterOptions(const CliRequest& request) {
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

std::u32string CodePoints(std::string_view utf8) {
    return DecodeUtf8(utf8).value_or(std::u32string());
}

// A passphrase splits back into words one way only when the separator holds a character that
// no word does: the first such character in the text marks the end of the first word.
void RequireTellingSeparator(std::string_view separator, const std::vector<std::string>& words) {
    if (separator.empty())
        throw UsageError("--separator: без разделителя фразы из разных слов могут совпасть "
                         "(«на»+«бор» и «набор»); нужен символ, которого нет ни в одном слове");
    std::set<char32_t> inWords;
    for (const std::string& word : words)
        for (const char32_t cp : CodePoints(word))
            inWords.insert(cp);
    const std::u32string own = CodePoints(separator);
    if (std::any_of(own.begin(), own.end(), [&](char32_t cp) { return !inWords.contains(cp); }))
        return;
    const char32_t first = own.front();
    const auto example = std::find_if(words.begin(), words.end(), [&](const std::string& word) {
        const std::u32string text = CodePoints(word);
        return text.find(first) != std::u32string::npos;
    });
    throw UsageError("--separator: каждый символ разделителя " + Quoted(separator) +
                     " есть и в словах (например, в " + Quoted(*example) +
                     "), так что фразы из разных слов могут совпасть; нужен разделитель с "
                     "символом, которого нет ни в одном слове");
}

std::string Encoded(std::string_view utf8, OutputEncoding encoding, std::string_view what) {
    if (encoding == OutputEncoding::Utf8)
        return std::string(utf8);
    // Words and separators were read as UTF-8.
    Cp1251Conversion text = *Utf8ToCp1251(utf8);
    if (const std::optional<Unmappable> lacking = text.unmappable) {
        std::string shown;
        AppendUtf8(lacking->codePoint, shown);
        throw UsageError("--encoding cp1251: в " + std::string(what) + " " + Quoted(utf8) +
                         " символ " + Quoted(shown) + " (" + CodePointName(lacking->codePoint) +
                         "), которого нет в кодовой странице 1251");
    }
    return std::move(text.bytes);
}

} // namespace

PassphrasePlan::PassphrasePlan(const CliRequest& request, std::uint64_t count) {
    RefuseCharacterOptions(request);
    if (!request.wordList)
        throw UsageError("--words: нужен список слов: --wordlist ФАЙЛ, одно слово в строке");
    const WordList list = WordList::Load(*request.wordList);
    if (list.Words().size() > std::numeric_limits<std::uint32_t>::max())
        throw UsageError("--wordlist: больше 4294967295 разных слов");
    const std::string separator = request.separator.value_or(std::string(kDefaultSeparator));
    RequireTellingSeparator(separator, list.Words());

    std::vector<std::string> words;
    words.reserve(list.Words().size());
    for (const std::string& word : list.Words())
        words.push_back(Encoded(word, request.encoding, "слове"));
    PassphraseShape shape;
    shape.count = count;
    shape.words = *request.words;
    shape.crlf = request.crlf;
    bits_ = static_cast<double>(shape.words) * std::log2(static_cast<double>(words.size()));
    stream_ = std::make_unique<PassphraseStream>(
        std::move(words), Encoded(separator, request.encoding, "разделителе"), shape);
}

WriteResult PassphrasePlan::Run(RandomSource& source, OutputSink& sink) {
    return stream_->Run(source, sink);
}

} // namespace korvel
