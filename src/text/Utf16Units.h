#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel {

// UTF-16 text held one unit at a time in the form UTF-8 gives a character of that value, a
// surrogate too, on its own: code that looks only at ASCII works on it as on 8-bit text, and
// every unit comes back as it was, unpaired surrogates included.

constexpr bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUnit(char16_t unit, std::string& out);

// The unit whose form starts at `at`, which then moves past it. A byte that starts no whole form
// stands for itself.
char16_t nextUnit(std::string_view text, std::size_t& at);

} // namespace korvel
