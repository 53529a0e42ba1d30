#pragma once

#include "generation/CharacterGroup.h"
#include "policy/OutputEncoding.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvel {

// What the command line asked for, before the settings file and the defaults fill the gaps.
struct CliRequest {
    bool help = false;
    bool version = false;

    // Set when any group or the other-symbols text was named: the named ones then replace
    // the groups of the settings file or of the first start.
    bool groupsGiven = false;
    std::array<bool, kCharacterGroupCount> groups{}; // indexed by CharacterGroup
    std::optional<std::string> other;                // code-page-1251 bytes

    std::optional<std::uint32_t> length;
    std::optional<std::uint64_t> count;

    bool useSettings = false;
    std::optional<std::filesystem::path> settingsFile; // empty: the file beside the program

    OutputEncoding encoding = OutputEncoding::Utf8;
#ifdef _WIN32
    bool crlf = true;
#else
    bool crlf = false;
#endif
    bool everyGroup = false;
    bool entropy = false;

    // Characters taken out of the pool: code-page-1251 bytes of every --exclude given.
    std::optional<std::string> exclude;
    bool noSimilar = false;
    // --min, indexed by CharacterGroups' kinds (GroupOptionNames names them): the group table's
    // index, then the other symbols.
    std::array<std::optional<std::uint32_t>, kCharacterGroupCount + 1> minimums{};

    // Passphrases instead of passwords: --words, --wordlist and --separator (UTF-8).
    std::optional<std::uint32_t> words;
    std::optional<std::filesystem::path> wordList;
    std::optional<std::string> separator;
};

} // namespace korvel
