#pragma once

#include "cli/CliRequest.h"

#include <cstdint>
#include <span>
#include <string>

namespace korvel {

// The longest password: one password must fit into one output block.
inline constexpr std::uint32_t kMaxPasswordLength = 1'000'000;
// The most words in a passphrase.
inline constexpr std::uint32_t kMaxWords = 1000;

// Reads the arguments (UTF-8, without the program's name). Long options take their value after
// "=" or as the next argument; short letters may be grouped (-dl) and take a value joined
// (-L12) or as the next argument. --settings takes a file only as "--settings=FILE",
// "-sFILE", or a next argument that does not start with "-". Throws UsageError.
CliRequest parseCommandLine(std::span<const std::string> args);

} // namespace korvel
