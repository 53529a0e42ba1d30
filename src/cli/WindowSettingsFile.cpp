#include "cli/WindowSettingsFile.h"

#include "settings/SettingsLocation.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace korvel {

namespace {

// The running program's own file, links resolved; empty when it cannot be told.
std::filesystem::path executablePath() {
#if defined(_WIN32)
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (size == 0)
            return {};
        if (size < path.size()) {
            path.resize(size);
            return path;
        }
        path.resize(path.size() * 2);
    }
#elif defined(__linux__)
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#else
    return {};
#endif
}

} // namespace

SettingsFile windowSettingsFile() {
    const std::filesystem::path program = executablePath();
    if (program.empty())
        return {};
    // The same file the window beside this program reads: beside it, or the per-user one.
    return settingsFileForProgram(program.parent_path());
}

} // namespace korvel
