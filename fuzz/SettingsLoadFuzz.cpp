// Fuzz entry for the file read path: the bytes as Korvel.ini, loaded by loadSettings into a
// stand-in for the window's controls, as a start of the program would.

#include "settings/SettingsStore.h"
#include "support/FakeControls.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path kFolder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("korvel-fuzz-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    // Registered after the path exists, so it runs before the path is destroyed.
    static const bool kRemovedAtExit = std::atexit([] {
                                           std::error_code ec;
                                           std::filesystem::remove_all(folder(), ec);
                                       }) == 0;
    (void)kRemovedAtExit;
    return kFolder;
}

bool inRange(const std::string& count) {
    const auto value = korvel::parseInteger(count);
    return value && *value >= 1 && *value <= 1024;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path path = korvel::iniPathInFolder(folder());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    korvel::test::FakeControls controls;
    const korvel::test::Choices start = controls.choices;
    korvel::loadSettings(korvel::ProfileFile(path), controls);
    const korvel::test::Choices& loaded = controls.choices;

    // Nothing is loaded unless the file asks for it; then the counts are brought into range and
    // the other-symbols text is set at most once, and only with its box ticked.
    if (!loaded.saveOnExit && loaded != start)
        std::abort();
    if (loaded.saveOnExit && (!inRange(loaded.passwordLength) || !inRange(loaded.passwordCount)))
        std::abort();
    if (controls.otherTextSets > (loaded.useOther ? 1 : 0))
        std::abort();
    // One read gives what reading key by key gives.
    const korvel::ProfileFile file(path);
    if (loaded.saveOnExit != file.readFlag("Option", "CB_S", false))
        std::abort();
    if (loaded.useOther && loaded.otherSymbols != file.readText("Option", "Other", ""))
        std::abort();
    return 0;
}
