#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvel {

// Leading blanks, then either an optional sign and decimal digits within the signed 32-bit range,
// or "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal digits read as 32 bits
// (eight F digits are -1). Nothing may follow. Nothing when the text holds no number.
std::optional<std::int32_t> parseInteger(std::string_view text);

} // namespace korvel
