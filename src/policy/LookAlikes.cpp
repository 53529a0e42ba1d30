#include "policy/LookAlikes.h"

#include "text/Cp1251.h"
#include "text/Utf8Text.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace korvel {

namespace {

// Where a reader cannot tell two characters apart, which one goes decides what is left: within
// Latin letters and digits both go, as no one of them is the natural one to keep; between
// scripts the Russian letter goes and the Latin letter or digit stays, so that whatever looks
// Latin is Latin and is typed the same on any keyboard layout; a typographic mark goes and the
// keyboard's own stays.
constexpr std::string_view kLookAlikes =
    // zero and the round capitals; one, capital i, small L and the bars; 2 Z, 5 S, 6 G, 8 B
    "0OoDQ"
    "1Il|¦"
    "2Z5S6G8B"
    // Russian capitals like A B E 3 K M H O P C T Y X, small letters like a 6 e 3 o p c y x
    "АВЕЗКМНОРСТУХ"
    "абезорсух"
    // the other Cyrillic letters of the code page that copy Latin ones: S s I i J j
    "ЅѕІіЈј"
    // quotes and dashes that pass for ' " , - . and the no-break space and soft hyphen, which
    // pass for a space and for nothing; the micro sign, which passes for u
    "`‘’‚“”„–—·…‹›«»µ\u00A0\u00AD";

} // namespace

std::string_view lookAlikeCharacters() {
    return kLookAlikes;
}

std::bitset<256> lookAlikeBytes() {
    static const std::bitset<256> kBytes = [] {
        std::bitset<256> set;
        const std::optional<std::u32string> text = decodeUtf8(kLookAlikes);
        if (!text)
            throw std::logic_error("LookAlikes: the list is not UTF-8");
        for (const char32_t cp : *text) {
            const std::optional<char> byte = encodeCp1251Char(static_cast<char16_t>(cp));
            if (!byte)
                throw std::logic_error("LookAlikes: a character outside code page 1251");
            set.set(static_cast<unsigned char>(*byte));
        }
        return set;
    }();
    return kBytes;
}

} // namespace korvel
