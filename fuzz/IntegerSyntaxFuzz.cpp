// Fuzz entry for the integer syntax that reads settings values and count fields.

#include "settings/IntegerSyntax.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = korvel::parseInteger(text);
    if (!value)
        return 0;
    // Whatever reads as a number must read the same from the decimal text a save writes.
    if (korvel::parseInteger(std::to_string(*value)) != value)
        std::abort();
    // Leading blanks never change the number.
    if (korvel::parseInteger(" " + std::string(text)) != value)
        std::abort();
    return 0;
}
