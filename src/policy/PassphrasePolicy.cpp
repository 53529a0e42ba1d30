#include "policy/PassphrasePolicy.h"

#include "text/UnicodeCategory.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

namespace {

using Reason = PassphraseRefusal::Reason;

std::u32string codePoints(std::string_view utf8) {
    return decodeUtf8(utf8).value_or(std::u32string());
}

// A passphrase splits back into words one way only when the separator holds a character that
// no word does: the first such character in the text marks the end of the first word.
std::optional<PassphraseRefusal> untelling(std::string_view separator,
                                           const std::vector<std::string>& words) {
    PassphraseRefusal refusal;
    if (separator.empty()) {
        refusal.reason = Reason::NoSeparator;
        return refusal;
    }
    std::set<char32_t> inWords;
    for (const std::string& word : words)
        for (const char32_t cp : codePoints(word))
            inWords.insert(cp);
    // A no-break space reads as the space the words hold (WordList keeps every space plain).
    std::u32string own = codePoints(separator);
    std::replace_if(own.begin(), own.end(), isSpaceSeparator, U' ');
    if (std::any_of(own.begin(), own.end(), [&](char32_t cp) { return !inWords.contains(cp); }))
        return std::nullopt;
    const char32_t first = own.front();
    const auto example = std::find_if(words.begin(), words.end(), [&](const std::string& word) {
        const std::u32string text = codePoints(word);
        return text.find(first) != std::u32string::npos;
    });
    refusal.reason = Reason::SeparatorInWords;
    refusal.text = std::string(separator);
    refusal.example = *example;
    return refusal;
}

// The text in the output's encoding, or the refusal naming its first character the code page
// lacks. The words and the separator were read as UTF-8.
std::variant<std::string, PassphraseRefusal> encodeWord(std::string_view utf8,
                                                        OutputEncoding encoding, bool separator) {
    if (encoding == OutputEncoding::Utf8)
        return std::string(utf8);
    Cp1251Conversion text = *utf8ToCp1251(utf8);
    if (const std::optional<Unmappable> lacking = text.unmappable) {
        PassphraseRefusal refusal;
        refusal.reason = Reason::NotInCodePage;
        refusal.text = std::string(utf8);
        refusal.inSeparator = separator;
        refusal.codePoint = lacking->codePoint;
        return refusal;
    }
    return std::move(text.bytes);
}

} // namespace

std::variant<PassphrasePolicy, PassphraseRefusal>
PassphrasePolicy::settle(const WordList& list, std::string_view separator, OutputEncoding encoding,
                         const PassphraseShape& shape) {
    if (list.words().size() > std::numeric_limits<std::uint32_t>::max())
        return PassphraseRefusal{};
    if (std::optional<PassphraseRefusal> refusal = untelling(separator, list.words()))
        return std::move(*refusal);

    std::vector<std::string> words;
    words.reserve(list.words().size());
    for (const std::string& word : list.words()) {
        std::variant<std::string, PassphraseRefusal> encoded = encodeWord(word, encoding, false);
        if (auto* refusal = std::get_if<PassphraseRefusal>(&encoded))
            return std::move(*refusal);
        words.push_back(std::get<std::string>(std::move(encoded)));
    }
    std::variant<std::string, PassphraseRefusal> joint = encodeWord(separator, encoding, true);
    if (auto* refusal = std::get_if<PassphraseRefusal>(&joint))
        return std::move(*refusal);

    PassphrasePolicy policy;
    policy.bits_ = static_cast<double>(shape.words) * std::log2(static_cast<double>(words.size()));
    policy.stream_ = std::make_unique<PassphraseStream>(
        std::move(words), std::get<std::string>(std::move(joint)), shape);
    return policy;
}

WriteResult PassphrasePolicy::run(RandomSource& source, OutputSink& sink) {
    return stream_->run(source, sink);
}

} // namespace korvel
