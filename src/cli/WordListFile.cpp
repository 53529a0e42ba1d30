#include "cli/WordListFile.h"

#include "cli/UsageError.h"
#include "settings/WholeFile.h"
#include "text/Utf8Text.h"

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace korvel {

namespace {

using Reason = WordListRefusal::Reason;

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string inGuillemets(std::string_view text) {
    return "«" + std::string(text) + "»";
}

std::string message(const WordListRefusal& refusal, std::string_view name) {
    switch (refusal.reason) {
    case Reason::NoCharacterByte:
        return "--wordlist: " + inGuillemets(name) + ", строка " + std::to_string(refusal.line) +
               ": байт 0x98 не означает символа ни в UTF-8, ни в кодовой странице 1251";
    case Reason::ControlCharacter:
        return "--wordlist: " + inGuillemets(name) + ", строка " + std::to_string(refusal.line) +
               ": управляющий символ " + codePointName(refusal.codePoint) +
               " в слове не допускается";
    case Reason::FormatCharacter:
        return "--wordlist: " + inGuillemets(name) + ", строка " + std::to_string(refusal.line) +
               ": невидимый символ " + codePointName(refusal.codePoint) +
               " в слове не допускается: слова, которые различает только он, выглядят "
               "одинаково";
    case Reason::CombiningMark:
        return "--wordlist: " + inGuillemets(name) + ", строка " + std::to_string(refusal.line) +
               ": комбинируемый знак " + codePointName(refusal.codePoint) +
               " в слове не допускается: слова, которые различает только он, выглядят "
               "одинаково или почти; букву со знаком запишите одним символом (форма NFC)";
    case Reason::TooFewWords:
        return "--wordlist: в файле " + inGuillemets(name) + " меньше двух разных слов (их " +
               std::to_string(refusal.words) + "): из такого списка фраза не выйдет случайной";
    }
    return {};
}

} // namespace

WordList WordListFile::load(const std::filesystem::path& path) {
    const std::string name = utf8(path);
    // One descriptor, looked at before anything is read: a FIFO in the file's place does not
    // block the program, and a huge file is refused before it fills the memory.
    const FileBytes read = readFileBytes(path, kMaxFileSize);
    if (read.error == std::errc::no_such_file_or_directory ||
        read.error == std::errc::not_a_directory)
        throw UsageError("--wordlist: нет файла " + inGuillemets(name));
    if (read.error == std::errc::operation_not_permitted)
        throw UsageError("--wordlist: " + inGuillemets(name) + " - не файл");
    if (read.error == FileRefusal::TooLarge)
        throw UsageError("--wordlist: файл " + inGuillemets(name) + " больше " +
                         std::to_string(kMaxFileSize >> 20) + " МБ - таких списков слов не бывает");
    if (read.error)
        throw UsageError("--wordlist: не удаётся прочитать файл " + inGuillemets(name));
    return fromBytes(read.bytes, name);
}

WordList WordListFile::fromBytes(std::string_view bytes, std::string_view name) {
    std::variant<WordList, WordListRefusal> parsed = WordList::parse(bytes);
    if (const auto* refusal = std::get_if<WordListRefusal>(&parsed))
        throw UsageError(message(*refusal, name));
    return std::get<WordList>(std::move(parsed));
}

} // namespace korvel
