#include "settings/ProfileFile.h"

#include "settings/IntegerSyntax.h"
#include "settings/ProfileText.h"
#include "settings/WholeFile.h"

#include <optional>
#include <utility>

namespace korvel {

namespace {

std::string WriteErrorText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return "Unable to write to " + std::string(utf8.begin(), utf8.end());
}

} // namespace

ProfileWriteError::ProfileWriteError(const std::filesystem::path& path)
    : std::runtime_error(WriteErrorText(path)) {}

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

std::string ProfileFile::ReadText(std::string_view section, std::string_view key,
                                  std::string_view defaultText) const {
    // Reading never fails: a file that is missing or cannot be read holds no keys.
    const std::optional<std::string> content = ReadWholeFile(path_);
    if (content) {
        if (std::optional<std::string> value = FindProfileValue(*content, section, key))
            return std::move(*value);
    }
    return std::string(defaultText);
}

void ProfileFile::WriteText(std::string_view section, std::string_view key,
                            std::string_view value) {
    // A line break or NUL inside a value would cut it or smuggle in further keys, so such a value
    // is refused before the file is touched.
    if (!ProfileCanStore(section) || !ProfileCanStore(key) || !ProfileCanStore(value))
        throw ProfileWriteError(path_);
    // An existing file that cannot be read cannot be rewritten without losing what it holds.
    const std::optional<std::string> content = ReadWholeFile(path_);
    if (!content || !ReplaceWholeFile(path_, SetProfileValue(*content, section, key, value)))
        throw ProfileWriteError(path_);
}

std::int32_t ProfileFile::ReadNumber(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
    return ParseInteger(ReadText(section, key, {})).value_or(defaultValue);
}

void ProfileFile::WriteNumber(std::string_view section, std::string_view key, std::int32_t value) {
    WriteText(section, key, std::to_string(value));
}

bool ProfileFile::ReadFlag(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    return ReadNumber(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
    WriteText(section, key, value ? "1" : "0");
}

} // namespace korvel
