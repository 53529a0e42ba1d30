#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvel {

// Code page 1251 (Windows Cyrillic) <-> UTF-16. Byte 0x98 has no character.

// Decodes bytes into out, one unit per byte; out is meant to be bytes.size() long (only the
// shorter of the two lengths is written). Byte 0x98 decodes to U+FFFD.
void decodeCp1251(std::string_view bytes, std::span<char16_t> out);
std::u16string decodeCp1251(std::string_view bytes);

// Decodes as above and turns each CR LF into the single LF a text area keeps, in one pass over
// the largest batch (about 100 MB). A lone CR stays. out is meant to be bytes.size() long (only
// as many bytes as it can take are read); returns the number of units written.
std::size_t decodeCp1251Lines(std::string_view bytes, std::span<char16_t> out);

// The code-page byte of one UTF-16 unit, or nothing when the code page cannot hold it.
std::optional<char> encodeCp1251Char(char16_t unit);
// The whole text, or nothing when any character cannot be held.
std::optional<std::string> encodeCp1251(std::u16string_view text);

// Whether a byte may be a password character: every byte that stands for a character one can see
// or type. Not the control characters (C0, DEL), which a settings file edited by hand can carry,
// nor 0x98, which stands for none. The window's field, --other and every pool go by this.
bool isPasswordByte(char byte);

} // namespace korvel
