#pragma once

#include <string_view>

namespace korvel {

// The text of --help, UTF-8, one line break (LF) after each line.
std::string_view cliHelpText();

// The text of --version: the program's name and the project's version, on one line.
std::string_view cliVersionText();

} // namespace korvel
