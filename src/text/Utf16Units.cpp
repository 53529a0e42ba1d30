/*
 * Keeps each UTF-16 unit as the UTF-8 form of its value, so a surrogate becomes three bytes.
 * nextUnit reads that form back; for example D0 90 gives 0x410, and ED A0 80 gives 0xD800.
 */
#include "text/Utf16Units.h"

#include "text/Utf8Text.h"

namespace korvel {

void appendUnit(char16_t unit, std::string& out) {
    appendUtf8(unit, out);
}

// Expects at < text.size(). A lead byte of C0..DF followed by one more byte reads two bytes, and
// E0 or above followed by two reads three. Any other byte, including a lead cut off at the end,
// comes back as its own value.
char16_t nextUnit(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[i]));
    };
    const unsigned lead = byte(at);
    if (lead >= 0xC0 && lead < 0xE0 && at + 1 < text.size()) {
        const unsigned unit = ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
        at += 2;
        return static_cast<char16_t>(unit);
    }
    if (lead >= 0xE0 && at + 2 < text.size()) {
        const unsigned unit =
            ((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        at += 3;
        return static_cast<char16_t>(unit);
    }
    at += 1;
    return static_cast<char16_t>(lead);
}

} // namespace korvel
