#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

// A write the settings file refused. what() is "Unable to write to <path>" in UTF-8.
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::filesystem::path& path);
};

// One profile (INI) file, read and written the way Windows' profile services do. Holds only the
// path: every read goes to the file, every write reaches the file before it returns.
class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path);
    const std::filesystem::path& Path() const { return path_; }

    std::string ReadText(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
    void WriteText(std::string_view section, std::string_view key, std::string_view value);
    std::int32_t ReadNumber(std::string_view section, std::string_view key,
                            std::int32_t defaultValue) const;
    void WriteNumber(std::string_view section, std::string_view key, std::int32_t value);
    bool ReadFlag(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteFlag(std::string_view section, std::string_view key, bool value);

private:
    std::filesystem::path path_;
};

} // namespace korvel
