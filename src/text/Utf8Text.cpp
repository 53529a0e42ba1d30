/*
 * Converts between UTF-8 and code page 1251 through 32-bit code points. decodeUtf8 checks and
 * decodes the bytes, then utf8ToCp1251 maps each code point through encodeCp1251Char and stops at
 * the first one the code page lacks. The reverse path, cp1251ToUtf8, decodes the code page to
 * UTF-16 units and writes each with appendUtf8.
 */
#include "text/Utf8Text.h"

#include "text/Cp1251.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace korvel {

std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
    std::u32string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        char32_t least = 0; // the smallest code point the sequence's length may carry
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end of the input is refused. For example, a lone E2 as the
        // last byte has extra 2 but only 1 byte left.
        if (bytes.size() - i <= extra)
            return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // The least value refuses overlong forms: C0 80 decodes to 0, which is below 0x80. Leads
        // F5..F7 pass the lead test but end above 0x10FFFF here.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        text.push_back(cp);
        i += extra + 1;
    }
    return text;
}

namespace {

// Uses the same limits as appendUtf8, so it gives the length of a code point's shortest form.
std::size_t utf8Length(char32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    return codePoint < 0x10000 ? 3 : 4;
}

} // namespace

void appendUtf8(char32_t codePoint, std::string& out) {
    const auto cp = static_cast<std::uint32_t>(codePoint);
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string codePointName(char32_t codePoint) {
    std::array<char, 16> text{};
    // %04X pads to at least four digits, so 9 gives "U+0009" and 0x1F600 gives "U+1F600". The
    // buffer holds up to eight digits.
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(codePoint));
    return text.data();
}

std::optional<Cp1251Conversion> utf8ToCp1251(std::string_view utf8) {
    const std::optional<std::u32string> text = decodeUtf8(utf8);
    if (!text)
        return std::nullopt;
    Cp1251Conversion result;
    result.bytes.reserve(text->size());
    std::size_t offset = 0;
    for (const char32_t cp : *text) {
        std::optional<char> byte;
        // Code points above U+FFFF have no byte, so they always end the conversion.
        if (cp <= 0xFFFF)
            byte = encodeCp1251Char(static_cast<char16_t>(cp));
        if (!byte) {
            result.unmappable = Unmappable{offset, cp};
            break;
        }
        result.bytes.push_back(*byte);
        // Offsets agree with the input because decodeUtf8 accepted only shortest forms. For
        // example, in "aЖ😀" the emoji is reported at offset 3.
        offset += utf8Length(cp);
    }
    return result;
}

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string text;
    // One byte gives at least one UTF-8 byte, so this is only a lower bound; each letter from 0xC0
    // up takes two.
    text.reserve(bytes.size());
    for (const char16_t unit : decodeCp1251(bytes))
        appendUtf8(unit, text);
    return text;
}

} // namespace korvel
