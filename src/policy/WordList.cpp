#include "policy/WordList.h"

#include "text/Cp1251.h"
#include "text/UnicodeCategory.h"
#include "text/Utf8Text.h"

#include <optional>
#include <unordered_set>
#include <utility>

namespace korvel {

namespace {

using Reason = WordListRefusal::Reason;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

WordListRefusal refusalFor(Reason reason, std::size_t line, char32_t codePoint = 0) {
    WordListRefusal refusal;
    refusal.reason = reason;
    refusal.line = line;
    refusal.codePoint = codePoint;
    return refusal;
}

// The whole file as code points: UTF-8 when it is UTF-8 throughout, else code page 1251, whose
// every byte but 0x98 is a character.
std::variant<std::u32string, WordListRefusal> decode(std::string_view bytes) {
    std::string_view body = bytes;
    if (body.starts_with(kByteOrderMark))
        body.remove_prefix(kByteOrderMark.size());
    if (std::optional<std::u32string> utf8 = decodeUtf8(body))
        return std::move(*utf8);
    std::u32string text;
    text.reserve(bytes.size());
    std::size_t line = 1;
    for (const char c : bytes) {
        if (c == '\n')
            ++line;
        if (static_cast<unsigned char>(c) == 0x98)
            return refusalFor(Reason::NoCharacterByte, line);
        text.push_back(decodeCp1251(std::string_view(&c, 1)).front());
    }
    return text;
}

// A no-break space, or any other drawn as a blank, is read as the space it looks like: trimmed
// around a word, a plain space inside one. Two words a reader cannot tell apart are then one
// word, and a separator's space is seen to be in the words (PassphrasePolicy).
bool isBlank(char32_t cp) {
    return cp == U'\t' || isSpaceSeparator(cp);
}

} // namespace

std::variant<WordList, WordListRefusal> WordList::parse(std::string_view bytes) {
    std::variant<std::u32string, WordListRefusal> decoded = decode(bytes);
    if (const auto* refusal = std::get_if<WordListRefusal>(&decoded))
        return *refusal;
    const std::u32string& text = std::get<std::u32string>(decoded);
    WordList list;
    std::unordered_set<std::string> seen;
    std::size_t line = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos)
            end = text.size();
        ++line;
        std::u32string_view word(text.data() + begin, end - begin);
        if (word.ends_with(U'\r'))
            word.remove_suffix(1);
        while (!word.empty() && isBlank(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && isBlank(word.back()))
            word.remove_suffix(1);
        begin = end + 1;
        if (word.empty())
            continue;
        std::string utf8;
        for (const char32_t cp : word) {
            if (isControlCharacter(cp))
                return refusalFor(Reason::ControlCharacter, line, cp);
            // Words that differ by one of these alone look alike (or almost), so they would
            // count for more words than a reader sees.
            if (isFormatCharacter(cp))
                return refusalFor(Reason::FormatCharacter, line, cp);
            if (isCombiningMark(cp))
                return refusalFor(Reason::CombiningMark, line, cp);
            appendUtf8(isSpaceSeparator(cp) ? U' ' : cp, utf8);
        }
        if (seen.insert(utf8).second)
            list.words_.push_back(std::move(utf8));
    }
    if (list.words_.size() < 2) {
        WordListRefusal refusal;
        refusal.words = list.words_.size();
        return refusal;
    }
    return list;
}

} // namespace korvel
