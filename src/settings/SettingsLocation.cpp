#include "settings/SettingsLocation.h"

#include "settings/SettingsStore.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace korvel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderName = "Korvel";
constexpr std::string_view kFileName = "Korvel.ini";

// A UTF-8 text (on POSIX: the bytes as they are) as a path.
fs::path pathFromUtf8(const std::string& text) {
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

// The conventions' own notions of an absolute path, spelled out so that both can be checked on
// either system: freedesktop.org's base directory rules ignore a relative value, and a relative
// %APPDATA% would make the file depend on the working directory.
bool isAbsoluteFor(SettingsConvention convention, std::string_view value) {
    if (convention == SettingsConvention::Xdg)
        return !value.empty() && value.front() == '/';
    const auto isSlash = [](char c) { return c == '\\' || c == '/'; };
    const bool drive =
        value.size() >= 3 &&
        ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z')) &&
        value[1] == ':' && isSlash(value[2]);
    const bool share = value.size() >= 3 && isSlash(value[0]) && isSlash(value[1]);
    return drive || share;
}

std::optional<std::string> absoluteValue(SettingsConvention convention,
                                         const EnvironmentLookup& environment,
                                         std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (value && isAbsoluteFor(convention, *value))
        return value;
    return std::nullopt;
}

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

std::wstring WideFromUtf8(std::string_view text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}
#endif

} // namespace

std::optional<fs::path> perUserSettingsPath(SettingsConvention convention,
                                            const EnvironmentLookup& environment) {
    fs::path folder;
    if (convention == SettingsConvention::WindowsAppData) {
        const auto appData = absoluteValue(convention, environment, "APPDATA");
        if (!appData)
            return std::nullopt;
        folder = pathFromUtf8(*appData);
    } else if (const auto config = absoluteValue(convention, environment, "XDG_CONFIG_HOME")) {
        folder = pathFromUtf8(*config);
    } else if (const auto home = absoluteValue(convention, environment, "HOME")) {
        folder = pathFromUtf8(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return (folder / kFolderName / kFileName).make_preferred();
}

fs::path chooseSettingsPath(const ProgramFolderFacts& program,
                            const std::optional<fs::path>& perUser) {
    if (program.portable)
        return iniPathInFolder(program.folder);
    // An installed copy never falls back on its own folder: with no folder of the account there is
    // no file at all, and saving says so.
    return perUser.value_or(fs::path());
}

ProgramFolderFacts lookAtProgramFolder(const fs::path& folder) {
    std::error_code error;
    // Anything by that name counts, a dangling link included: it is what the user put there.
    const bool marked = fs::symlink_status(folder / kPortableMarkerName, error).type() !=
                            fs::file_type::not_found &&
                        !error;
    return ProgramFolderFacts{folder, marked};
}

std::optional<std::string> nativeEnvironment(std::string_view name) {
#ifdef _WIN32
    const std::wstring wideName = WideFromUtf8(name);
    // The system's own copy of the environment, in UTF-16: the C library's may hold the ANSI one.
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size > 1) {
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
        if (length > 0 && length < size) {
            value.resize(length);
            return Utf8FromWide(value.c_str());
        }
    }
    if (name == "APPDATA") {
        PWSTR folder = nullptr;
        std::optional<std::string> found;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
            found = Utf8FromWide(folder);
        CoTaskMemFree(folder);
        return found;
    }
    return std::nullopt;
#else
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str()); value != nullptr && *value != '\0')
        return std::string(value);
    if (key != "HOME")
        return std::nullopt;
    // No HOME: the home folder the user database names, as the shell would use.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0')
        return std::string(found->pw_dir);
    return std::nullopt;
#endif
}

SettingsFile settingsFileForProgram(const fs::path& programFolder) {
    const ProgramFolderFacts facts = lookAtProgramFolder(programFolder);
    // The environment is only asked for an installed copy.
    std::optional<fs::path> perUser;
    if (!facts.portable)
        perUser = perUserSettingsPath(kNativeSettingsConvention, nativeEnvironment);
    return {chooseSettingsPath(facts, perUser),
            facts.portable ? FileOwnership::Any : FileOwnership::UsersOwn};
}

fs::path settingsPathForProgram(const fs::path& programFolder) {
    return settingsFileForProgram(programFolder).path;
}

bool prepareSettingsFolder(const fs::path& settingsPath) {
    const fs::path folder = settingsPath.parent_path();
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error))
        return true;
    // The missing folders, from the outermost in.
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, error));
         p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path())
            break;
    }
    for (const fs::path& p : missing) {
#ifdef _WIN32
        fs::create_directory(p, error);
        if (error)
            return false;
#else
        if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
#endif
    }
    return fs::is_directory(folder, error);
}

} // namespace korvel
