#include "settings/ProfileFile.h"

#include "settings/IntegerSyntax.h"
#include "settings/ProfileText.h"
#include "settings/WholeFile.h"

#include <optional>
#include <utility>

namespace korvel {

namespace {

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

std::string Quoted(const std::filesystem::path& path) {
    return "«" + Utf8(path) + "»";
}

std::string WriteErrorText(const std::filesystem::path& path, std::error_code reason) {
    if (reason.category() != make_error_code(FileRefusal::too_large).category())
        return "Unable to write to " + Utf8(path);
    const std::string refused = "Настройки не сохранены: ";
    const std::filesystem::path folder = path.parent_path();
    switch (static_cast<FileRefusal>(reason.value())) {
    case FileRefusal::too_large:
        return refused + "файл " + Quoted(path) + " больше " +
               std::to_string(kMaxWholeFileSize >> 20) +
               " МБ - это не файл настроек, и он оставлен как есть";
    case FileRefusal::folder_of_another_user:
        return refused + "папка настроек " + Quoted(folder) +
               " принадлежит другой учётной записи, а должна быть только вашей";
    case FileRefusal::folder_writable_by_others:
        return refused + "в папку настроек " + Quoted(folder) +
               " могут писать другие учётные записи, а должны только вы";
    case FileRefusal::file_of_another_user:
        return refused + "файл " + Quoted(path) +
               " принадлежит другой учётной записи, а должен быть только вашим";
    case FileRefusal::file_writable_by_others:
        return refused + "файл " + Quoted(path) +
               " могут изменять другие учётные записи, а должны только вы";
    }
    return "Unable to write to " + Utf8(path);
}

} // namespace

ProfileWriteError::ProfileWriteError(const std::filesystem::path& path, std::error_code reason)
    : std::runtime_error(WriteErrorText(path, reason)), reason_(reason) {}

ProfileSnapshot::ProfileSnapshot(std::string content) : content_(std::move(content)) {}

std::string ProfileSnapshot::ReadText(std::string_view section, std::string_view key,
                                      std::string_view defaultText) const {
    if (std::optional<std::string> value = content_.Find(section, key))
        return std::move(*value);
    return std::string(defaultText);
}

std::int32_t ProfileSnapshot::ReadNumber(std::string_view section, std::string_view key,
                                         std::int32_t defaultValue) const {
    return ParseInteger(ReadText(section, key, {})).value_or(defaultValue);
}

bool ProfileSnapshot::ReadFlag(std::string_view section, std::string_view key,
                               bool defaultValue) const {
    return ReadNumber(section, key, defaultValue ? 1 : 0) != 0;
}

ProfileFile::ProfileFile(std::filesystem::path path, FileOwnership ownership)
    : path_(std::move(path)), ownership_(ownership) {}

ProfileSnapshot ProfileFile::Snapshot() const {
    // Reading never fails: a file that is missing or cannot be read holds no keys, and so does
    // one that is too large to be a settings file or, for the account's own file, is not the
    // user's alone.
    return ProfileSnapshot(ReadWholeFile(path_, ownership_).value_or(std::string()));
}

void ProfileFile::WriteTexts(std::string_view section, std::span<const ProfileValue> values) {
    // No path is no file (an installed copy that found no folder of the account): nothing may
    // land in the working folder instead.
    if (path_.empty())
        throw ProfileWriteError(path_, std::make_error_code(std::errc::no_such_file_or_directory));
    // A line break or NUL inside a value would cut it or smuggle in further keys, so such a value
    // is refused before the file is touched.
    const auto unstorable = std::make_error_code(std::errc::invalid_argument);
    if (!ProfileCanStore(section))
        throw ProfileWriteError(path_, unstorable);
    for (const ProfileValue& v : values) {
        if (!ProfileCanStore(v.key) || !ProfileCanStore(v.value))
            throw ProfileWriteError(path_, unstorable);
    }
    const auto change = [&](const std::string& old) -> std::optional<std::string> {
        ProfileContent content(old);
        for (const ProfileValue& v : values)
            content.Set(section, v.key, v.value);
        return std::move(content).Bytes();
    };
    if (const FileResult written = UpdateWholeFile(path_, change, ownership_); !written)
        throw ProfileWriteError(path_, written.error);
}

std::string ProfileFile::ReadText(std::string_view section, std::string_view key,
                                  std::string_view defaultText) const {
    return Snapshot().ReadText(section, key, defaultText);
}

void ProfileFile::WriteText(std::string_view section, std::string_view key,
                            std::string_view value) {
    const ProfileValue one{key, std::string(value)};
    WriteTexts(section, std::span(&one, 1));
}

std::int32_t ProfileFile::ReadNumber(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
    return Snapshot().ReadNumber(section, key, defaultValue);
}

void ProfileFile::WriteNumber(std::string_view section, std::string_view key, std::int32_t value) {
    WriteText(section, key, std::to_string(value));
}

bool ProfileFile::ReadFlag(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    return Snapshot().ReadFlag(section, key, defaultValue);
}

void ProfileFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
    WriteText(section, key, value ? "1" : "0");
}

} // namespace korvel
