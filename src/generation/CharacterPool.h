#pragma once

#include "generation/Options.h"

#include <string>

namespace korvel {

// The ticked character groups in their fixed order (digits, a-z, A-Z, Russian lower, Russian
// upper), then the other symbols byte for byte when they are ticked, less the bytes that are no
// password characters (IsPasswordByte). Code-page-1251 bytes; may be empty.
std::string buildPool(const Options& options);

} // namespace korvel
