#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Strict UTF-8: nothing when the bytes are not well-formed (overlong forms, surrogates, code
// points above U+10FFFF and cut sequences are all refused).
std::optional<std::u32string> decodeUtf8(std::string_view bytes);

// A surrogate comes out in the three-byte form of its value, which strict UTF-8 refuses: a UTF-16
// unit held on its own (Utf16Units.h).
void appendUtf8(char32_t codePoint, std::string& out);

// "U+0009": how the messages name a character that cannot be shown.
std::string codePointName(char32_t codePoint);

// The code-page-1251 bytes as UTF-8; byte 0x98, which has no character, becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view bytes);

// The first character of a text that code page 1251 has no byte for.
struct Unmappable {
    std::size_t offset = 0; // where its bytes start in the UTF-8 text
    char32_t codePoint = 0;
};

// A UTF-8 text in code page 1251: the bytes of every character up to the first one the code page
// lacks, and that one if there is one.
struct Cp1251Conversion {
    std::string bytes;
    std::optional<Unmappable> unmappable;
};

// Nothing when the text is not UTF-8 (as DecodeUtf8 sees it).
std::optional<Cp1251Conversion> utf8ToCp1251(std::string_view utf8);

} // namespace korvel
