#pragma once

#include <bitset>
#include <string_view>

namespace korvel {

// The characters --no-similar leaves out, in UTF-8, without separators: those that are easy to
// take for another when a password is read off a screen or paper and typed.
std::string_view lookAlikeCharacters();

// The same as code-page-1251 bytes.
std::bitset<256> lookAlikeBytes();

} // namespace korvel
