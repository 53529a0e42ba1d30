// Fuzz entry for the code page 1251 conversion, both ways: the bytes decoded and encoded back,
// and the bytes taken as UTF-16 text encoded and decoded back.

#include "text/Cp1251.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Bytes -> text -> bytes: every byte but the unassigned 0x98 comes back.
    const std::u16string text = korvel::decodeCp1251(bytes);
    if (text.size() != bytes.size())
        std::abort();
    const auto back = korvel::encodeCp1251(text);
    const bool unassigned = bytes.find('\x98') != std::string_view::npos;
    if (unassigned ? back.has_value() : back != std::string(bytes))
        std::abort();

    // Text -> bytes -> text: a text the code page holds comes back unit for unit.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const auto encoded = korvel::encodeCp1251(units);
    if (encoded) {
        if (korvel::decodeCp1251(*encoded) != units)
            std::abort();
    } else {
        bool someRefused = false;
        for (const char16_t unit : units)
            someRefused = someRefused || !korvel::encodeCp1251Char(unit);
        if (!someRefused)
            std::abort();
    }
    return 0;
}
