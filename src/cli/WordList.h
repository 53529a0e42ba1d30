#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The words of a --wordlist file, one a line. The file is UTF-8 when it is well-formed UTF-8
// throughout (a leading byte-order mark is skipped), otherwise code page 1251. Spaces and tabs
// around a word are dropped; blank lines and a word's repeats are ignored.
class WordList {
public:
    // The largest word list read: a list of every word of a language stays far below it, and a
    // larger file is refused before it is read.
    static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{8} << 20;

    // Reads the file. Throws UsageError when it cannot be read or is larger than kMaxFileSize,
    // when a word holds a control character, or when fewer than two different words are left.
    static WordList Load(const std::filesystem::path& path);
    // The same from the file's bytes; `name` names the file in the messages.
    WordList(std::string_view bytes, std::string_view name);

    // Each different word once, UTF-8, in the order of the file.
    const std::vector<std::string>& Words() const { return words_; }

private:
    std::vector<std::string> words_;
};

} // namespace korvel
