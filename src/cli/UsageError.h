#pragma once

#include <stdexcept>
#include <string>

namespace korvel {

// A wrong use of the command line. what() is the whole message in Russian (UTF-8), naming the
// option and what it expects; the program ends with status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace korvel
