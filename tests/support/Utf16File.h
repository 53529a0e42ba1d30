#pragma once

#include <string>
#include <string_view>

namespace korvel::test {

// A file's bytes as Notepad saves text as "Unicode": the UTF-16LE byte order mark, then each
// unit low byte first.
inline std::string utf16LeFile(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

} // namespace korvel::test
