#pragma once

#include <cstddef>

namespace korvel {

// Why a word list's bytes make no list to draw from; the file is the caller's to name.
struct WordListRefusal {
    enum class Reason {
        NoCharacterByte,  // byte 0x98 on `line`, in a text that is not UTF-8
        ControlCharacter, // `codePoint` in a word on `line`
        FormatCharacter,  // `codePoint`, invisible (Unicode's Cf), in a word on `line`
        CombiningMark,    // `codePoint`, a combining mark (Mn), in a word on `line`
        TooFewWords,      // only `words` different words, fewer than two
    };

    Reason reason = Reason::TooFewWords;
    std::size_t line = 0; // from 1
    char32_t codePoint = 0;
    std::size_t words = 0;
};

} // namespace korvel
