#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Strict UTF-8: nothing when the bytes are not well-formed (overlong forms, surrogates, code
// points above U+10FFFF and cut sequences are all refused).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

void AppendUtf8(char32_t codePoint, std::string& out);

// "U+0009": how the messages name a character that cannot be shown.
std::string CodePointName(char32_t codePoint);

// The code-page-1251 bytes as UTF-8; byte 0x98, which has no character, becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

} // namespace korvel
