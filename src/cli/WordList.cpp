#include "cli/WordList.h"

#include "cli/UsageError.h"
#include "cli/Utf8Text.h"
#include "generation/Cp1251.h"
#include "settings/WholeFile.h"

#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace korvel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Quoted(std::string_view text) {
    return "«" + std::string(text) + "»";
}

// The whole file as code points: UTF-8 when it is UTF-8 throughout, else code page 1251, whose
// every byte but 0x98 is a character.
std::u32string Decode(std::string_view bytes, std::string_view name) {
    std::string_view body = bytes;
    if (body.starts_with(kByteOrderMark))
        body.remove_prefix(kByteOrderMark.size());
    if (std::optional<std::u32string> utf8 = DecodeUtf8(body))
        return std::move(*utf8);
    std::u32string text;
    text.reserve(bytes.size());
    std::size_t line = 1;
    for (const char c : bytes) {
        if (c == '\n')
            ++line;
        if (static_cast<unsigned char>(c) == 0x98)
            throw UsageError("--wordlist: " + Quoted(name) + ", строка " + std::to_string(line) +
                             ": байт 0x98 не означает символа ни в UTF-8, ни в кодовой "
                             "странице 1251");
        text.push_back(DecodeCp1251(std::string_view(&c, 1)).front());
    }
    return text;
}

bool IsBlank(char32_t cp) {
    return cp == U' ' || cp == U'\t';
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

} // namespace

WordList WordList::Load(const std::filesystem::path& path) {
    const std::string name = Utf8(path);
    // One descriptor, looked at before anything is read: a FIFO in the file's place does not
    // block the program, and a huge file is refused before it fills the memory.
    const FileBytes read = ReadFileBytes(path, kMaxFileSize);
    if (read.error == std::errc::no_such_file_or_directory ||
        read.error == std::errc::not_a_directory)
        throw UsageError("--wordlist: нет файла " + Quoted(name));
    if (read.error == std::errc::operation_not_permitted)
        throw UsageError("--wordlist: " + Quoted(name) + " - не файл");
    if (read.error == FileRefusal::too_large)
        throw UsageError("--wordlist: файл " + Quoted(name) + " больше " +
                         std::to_string(kMaxFileSize >> 20) + " МБ - таких списков слов не бывает");
    if (read.error)
        throw UsageError("--wordlist: не удаётся прочитать файл " + Quoted(name));
    return WordList(read.bytes, name);
}

WordList::WordList(std::string_view bytes, std::string_view name) {
    const std::u32string text = Decode(bytes, name);
    std::unordered_set<std::string> seen;
    std::size_t line = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos)
            end = text.size();
        ++line;
        std::u32string_view word(text.data() + begin, end - begin);
        if (word.ends_with(U'\r'))
            word.remove_suffix(1);
        while (!word.empty() && IsBlank(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && IsBlank(word.back()))
            word.remove_suffix(1);
        begin = end + 1;
        if (word.empty())
            continue;
        std::string utf8;
        for (const char32_t cp : word) {
            if (IsControl(cp))
                throw UsageError("--wordlist: " + Quoted(name) + ", строка " +
                                 std::to_string(line) + ": управляющий символ " +
                                 CodePointName(cp) + " в слове не допускается");
            AppendUtf8(cp, utf8);
        }
        if (seen.insert(utf8).second)
            words_.push_back(std::move(utf8));
    }
    if (words_.size() < 2)
        throw UsageError("--wordlist: в файле " + Quoted(name) + " меньше двух разных слов (их " +
                         std::to_string(words_.size()) +
                         "): из такого списка фраза не выйдет случайной");
}

} // namespace korvel
