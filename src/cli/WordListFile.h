#pragma once

#include "policy/WordList.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace korvel {

// The --wordlist file: read, and each refusal of WordList told with the file's name.
class WordListFile {
public:
    // The largest word list read: a list of every word of a language stays far below it, and a
    // larger file is refused before it is read.
    static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{8} << 20;

    // Throws UsageError when the file cannot be read, is larger than kMaxFileSize or makes no
    // list.
    static WordList load(const std::filesystem::path& path);
    // The list in the file's bytes; `name` names the file in the messages. Throws UsageError.
    static WordList fromBytes(std::string_view bytes, std::string_view name);
};

} // namespace korvel
