#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvel::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test, so every test starts from an empty folder of its own.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers for fixtures and checks.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);

// A path as the UTF-8 bytes that messages show it in.
std::string utf8(const std::filesystem::path& path);

} // namespace korvel::test
