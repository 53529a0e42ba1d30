#pragma once

#include "policy/WordList.h"

#include <filesystem>
#include <string_view>

namespace korvel {

// The --wordlist file: read, and each refusal of WordList told with the file's name.
class WordListFile {
public:
    // Throws UsageError when the file cannot be read or makes no list.
    static WordList Load(const std::filesystem::path& path);
    // The list in the file's bytes; `name` names the file in the messages. Throws UsageError.
    static WordList Read(std::string_view bytes, std::string_view name);
};

} // namespace korvel
