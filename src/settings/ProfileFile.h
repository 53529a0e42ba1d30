#pragma once

#include "settings/ProfileContent.h"
#include "settings/WholeFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace korvel {

// A write the settings file refused. what() is "Unable to write to <path>" in UTF-8, the message
// the window shows; Reason() says why, for korvel-cli, logs and tests. A refusal of the program's
// own that the user can only mend by knowing it (FileRefusal: a file too large to be a settings
// file, an account's settings folder or file that is not the user's own) says why in Russian
// instead.
class ProfileWriteError : public std::runtime_error {
public:
    ProfileWriteError(const std::filesystem::path& path, std::error_code reason);
    std::error_code reason() const { return reason_; }

private:
    std::error_code reason_;
};

// One state of a profile file, read once, so that several keys read from it all see the same
// file. A file that is missing or cannot be read holds no keys. The content is the file's bytes,
// code page 1251 or UTF-16LE with its byte order mark (ProfileContent).
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(std::string content);

    std::string readText(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
    std::int32_t readNumber(std::string_view section, std::string_view key,
                            std::int32_t defaultValue) const;
    bool readFlag(std::string_view section, std::string_view key, bool defaultValue) const;

private:
    ProfileContent content_;
};

// One key and the text to store in it.
struct ProfileValue {
    std::string_view key;
    std::string value;
};

// One profile (INI) file, read and written the way Windows' profile services do. Holds only the
// path: every read goes to the file, every write reaches the file before it returns. A file in
// UTF-16LE is written back in UTF-16LE.
class ProfileFile {
public:
    // UsersOwn for the account's own settings file: one in a folder or of an owner that is not the
    // user's alone reads as no file and refuses every write (FileOwnership).
    explicit ProfileFile(std::filesystem::path path, FileOwnership ownership = FileOwnership::Any);
    const std::filesystem::path& path() const { return path_; }

    // The file as it is now, read once.
    ProfileSnapshot snapshot() const;
    // Sets the keys in the given order, exactly as that many WriteText calls would, but in one
    // replacement of the file: it is read once and replaced once, so it holds every one of the
    // values or none. A value that cannot be stored fails the whole write before the file is
    // touched.
    void writeTexts(std::string_view section, std::span<const ProfileValue> values);

    std::string readText(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
    void writeText(std::string_view section, std::string_view key, std::string_view value);
    std::int32_t readNumber(std::string_view section, std::string_view key,
                            std::int32_t defaultValue) const;
    void writeNumber(std::string_view section, std::string_view key, std::int32_t value);
    bool readFlag(std::string_view section, std::string_view key, bool defaultValue) const;
    void writeFlag(std::string_view section, std::string_view key, bool value);

private:
    std::filesystem::path path_;
    FileOwnership ownership_;
};

} // namespace korvel
