#pragma once

#include <string>

namespace korvel {

// Why a batch of passphrases cannot be made, with what a message needs to say so.
struct PassphraseRefusal {
    enum class Reason {
        TooManyWords,     // 2^32 different words or more: a word is drawn by a 32-bit number
        NoSeparator,      // an empty separator: phrases of different words could be alike
        SeparatorInWords, // every character of `text`, the separator, is in the words too;
                          // `example` is a word that holds its first
        NotInCodePage,    // `text`, a word (or the separator when `inSeparator`), holds
                          // `codePoint`, which code page 1251 lacks
    };

    Reason reason = Reason::TooManyWords;
    std::string text;    // UTF-8
    std::string example; // UTF-8
    bool inSeparator = false;
    char32_t codePoint = 0;
};

} // namespace korvel
