#pragma once

#include <string_view>

namespace korvel {

// The text of --help, UTF-8, one line break (LF) after each line.
std::string_view CliHelpText();

} // namespace korvel
