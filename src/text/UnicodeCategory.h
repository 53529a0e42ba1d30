#pragma once

namespace korvel {

// The Unicode categories of characters that a reader does not see as they are: a text that holds
// them can look like another text, or like nothing at all.

// Cc: C0, DEL and C1.
constexpr bool isControlCharacter(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

// Cf: invisible format characters (zero-width space and joiners, byte-order mark, soft hyphen,
// direction marks).
bool isFormatCharacter(char32_t cp);
// Mn: combining marks, drawn onto the character before them.
bool isCombiningMark(char32_t cp);
// Zs: characters drawn as a blank (the space, the no-break space, the typographic spaces).
bool isSpaceSeparator(char32_t cp);

} // namespace korvel
