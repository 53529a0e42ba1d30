/*
 * Turns a settings file into reads and writes of text, numbers and flags. A snapshot reads the
 * whole file once and answers every key from that one ProfileContent, while each single read on
 * ProfileFile takes a new snapshot. Writes check the section and every key and value first. They
 * then hand updateWholeFile a function that parses the old bytes, sets each value and returns the
 * new bytes. Any failure becomes a ProfileWriteError, whose text writeErrorText chooses.
 */
#include "settings/ProfileFile.h"

#include "settings/IntegerSyntax.h"
#include "settings/ProfileText.h"
#include "settings/WholeFile.h"

#include <optional>
#include <utility>

namespace korvel {

namespace {

// path.u8string gives UTF-8 whatever the platform's narrow encoding is, so a non-ASCII path
// reaches what() as UTF-8.
std::string utf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

std::string quoted(const std::filesystem::path& path) {
    return "«" + utf8(path) + "»";
}

std::string writeErrorText(const std::filesystem::path& path, std::error_code reason) {
    // Only errors of the FileRefusal category get the Russian explanation; any other error, a
    // system one or invalid_argument, keeps the generic text.
    if (reason.category() != make_error_code(FileRefusal::TooLarge).category())
        return "Unable to write to " + utf8(path);
    const std::string refused = "Настройки не сохранены: ";
    const std::filesystem::path folder = path.parent_path();
    switch (static_cast<FileRefusal>(reason.value())) {
    case FileRefusal::TooLarge:
        return refused + "файл " + quoted(path) + " больше " +
               std::to_string(kMaxWholeFileSize >> 20) +
               " МБ - это не файл настроек, и он оставлен как есть";
    case FileRefusal::FolderOfAnotherUser:
        return refused + "папка настроек " + quoted(folder) +
               " принадлежит другой учётной записи, а должна быть только вашей";
    case FileRefusal::FolderWritableByOthers:
        return refused + "в папку настроек " + quoted(folder) +
               " могут писать другие учётные записи, а должны только вы";
    case FileRefusal::FileOfAnotherUser:
        return refused + "файл " + quoted(path) +
               " принадлежит другой учётной записи, а должен быть только вашим";
    case FileRefusal::FileWritableByOthers:
        return refused + "файл " + quoted(path) +
               " могут изменять другие учётные записи, а должны только вы";
    }
    // Reached for a FileRefusal value that the switch does not name.
    return "Unable to write to " + utf8(path);
}

} // namespace

ProfileWriteError::ProfileWriteError(const std::filesystem::path& path, std::error_code reason)
    : std::runtime_error(writeErrorText(path, reason)), reason_(reason) {}

ProfileSnapshot::ProfileSnapshot(std::string content) : content_(std::move(content)) {}

std::string ProfileSnapshot::readText(std::string_view section, std::string_view key,
                                      std::string_view defaultText) const {
    if (std::optional<std::string> value = content_.find(section, key))
        return std::move(*value);
    return std::string(defaultText);
}

std::int32_t ProfileSnapshot::readNumber(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const {
    // A missing key gives the empty default, which parses to nothing, so missing and non-numeric
    // text both fall back: "abc" gives defaultValue, "$FF" gives 255.
    return parseInteger(readText(section, key, {})).value_or(defaultValue);
}

bool ProfileSnapshot::readFlag(std::string_view section, std::string_view key,
                               bool defaultValue) const {
    // Any nonzero number is true ("2" and "-1" both are); a missing or non-numeric value yields
    // the default, passed through as 1 or 0.
    return readNumber(section, key, defaultValue ? 1 : 0) != 0;
}

ProfileFile::ProfileFile(std::filesystem::path path, FileOwnership ownership)
    : path_(std::move(path)), ownership_(ownership) {}

ProfileSnapshot ProfileFile::snapshot() const {
    // Reading never fails: a file that is missing or cannot be read holds no keys, and so does
    // one that is too large to be a settings file or, for the account's own file, is not the
    // user's alone.
    return ProfileSnapshot(readWholeFile(path_, ownership_).value_or(std::string()));
}

void ProfileFile::writeTexts(std::string_view section, std::span<const ProfileValue> values) {
    // No path is no file (an installed copy that found no folder of the account): nothing may
    // land in the working folder instead.
    if (path_.empty())
        throw ProfileWriteError(path_, std::make_error_code(std::errc::no_such_file_or_directory));
    // A line break or NUL inside a value would cut it or smuggle in further keys, so such a value
    // is refused before the file is touched.
    const auto unstorable = std::make_error_code(std::errc::invalid_argument);
    if (!profileCanStore(section))
        throw ProfileWriteError(path_, unstorable);
    for (const ProfileValue& v : values) {
        if (!profileCanStore(v.key) || !profileCanStore(v.value))
            throw ProfileWriteError(path_, unstorable);
    }
    // The function rebuilds the content from the bytes it is given and applies the values in
    // order, so a later value for the same key wins.
    const auto change = [&](const std::string& old) -> std::optional<std::string> {
        ProfileContent content(old);
        for (const ProfileValue& v : values)
            content.set(section, v.key, v.value);
        // Taking bytes() from an rvalue lets 8-bit text leave without a copy.
        return std::move(content).bytes();
    };
    if (const FileResult written = updateWholeFile(path_, change, ownership_); !written)
        throw ProfileWriteError(path_, written.error);
}

// Each single read takes a fresh snapshot and so reads the whole file; to read several keys from
// one state, call snapshot() once.
std::string ProfileFile::readText(std::string_view section, std::string_view key,
                                  std::string_view defaultText) const {
    return snapshot().readText(section, key, defaultText);
}

void ProfileFile::writeText(std::string_view section, std::string_view key,
                            std::string_view value) {
    // The key is a view of the caller's text, valid only for this call; the one-element span goes
    // through the same checks and single replacement as a batch.
    const ProfileValue one{key, std::string(value)};
    writeTexts(section, std::span(&one, 1));
}

std::int32_t ProfileFile::readNumber(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
    return snapshot().readNumber(section, key, defaultValue);
}

void ProfileFile::writeNumber(std::string_view section, std::string_view key, std::int32_t value) {
    // Decimal text, which parseInteger reads back: -5 is stored as "-5".
    writeText(section, key, std::to_string(value));
}

bool ProfileFile::readFlag(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    return snapshot().readFlag(section, key, defaultValue);
}

void ProfileFile::writeFlag(std::string_view section, std::string_view key, bool value) {
    writeText(section, key, value ? "1" : "0");
}

} // namespace korvel
