#pragma once

#include "generation/TOptions.h"

#include <string>

namespace korvel {

// The ticked character groups in their fixed order (digits, a-z, A-Z, Russian lower, Russian
// upper), then Other byte for byte when CB_O is ticked. Code-page-1251 bytes; may be empty.
std::string BuildPool(const TOptions& options);

} // namespace korvel
