/*
 * Makes a uniquely named folder under the system temporary folder and removes it with everything
 * inside. Also offers whole-file reads and writes that throw on failure, and the UTF-8 bytes of a
 * path.
 */
#include "TempFolder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace korvel::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Up to 100 random names are tried; a name already taken returns false and the next is tried.
    // Any other error throws from create_directory itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("korvel-settings-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have left a folder without write permission behind.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path.string());
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // Reads the file in binary mode, byte for byte, up to its end.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    // Copies the char8_t bytes unchanged into an ordinary string.
    return std::string(text.begin(), text.end());
}

} // namespace korvel::test
