#pragma once

#include "policy/WordListRefusal.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvel {

// The words of a word list file, one a line. The file is UTF-8 when it is well-formed UTF-8
// throughout (a leading byte-order mark is skipped), otherwise code page 1251. Spaces (any
// Unicode space, the no-break space too) and tabs around a word are dropped, and a space inside
// one is kept as a plain space; blank lines and a word's repeats are ignored.
class WordList {
public:
    // The list in the file's bytes, or why they make none: a word holds a control character, an
    // invisible format character or a combining mark, or fewer than two different words are
    // left.
    static std::variant<WordList, WordListRefusal> parse(std::string_view bytes);

    // Each different word once, UTF-8, in the order of the file.
    const std::vector<std::string>& words() const { return words_; }

private:
    WordList() = default;

    std::vector<std::string> words_;
};

} // namespace korvel
