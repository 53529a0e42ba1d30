#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Where Korvel.ini lives.
//
// The portable rule comes first: the file beside the program, shared by every copy started from
// that folder, whenever that file exists (whatever its permissions) or can be created there. Only
// when neither holds, as for a copy installed into /usr/bin, does the per-user file that the
// platform names take its place:
//   Linux and the like  $XDG_CONFIG_HOME/Korvel/Korvel.ini, or ~/.config/Korvel/Korvel.ini when
//                       the variable is unset, empty or not an absolute path
//   Windows             %APPDATA%\Korvel\Korvel.ini
// With no per-user folder to be found either, the file beside the program is kept, and saving
// then reports that it cannot be written, as before.

// Which platform's convention names the per-user file.
enum class SettingsConvention { Xdg, WindowsAppData };

#ifdef _WIN32
inline constexpr SettingsConvention kNativeSettingsConvention = SettingsConvention::WindowsAppData;
#else
inline constexpr SettingsConvention kNativeSettingsConvention = SettingsConvention::Xdg;
#endif

// An environment variable's value in UTF-8 (on POSIX: its bytes), or nothing when it is unset.
// For the Xdg convention the lookup of "HOME" should also stand for the home folder the user
// database names when the variable is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// What the rule looks at beside the program.
struct ProgramFolderFacts {
    std::filesystem::path folder; // the folder of the running executable
    bool settingsFileExists;      // something named Korvel.ini is there, writable or not
    bool folderWritable;          // a new file could be created there
};

// The per-user file under the convention, or nothing when the environment names no folder for it.
std::optional<std::filesystem::path> PerUserSettingsPath(SettingsConvention convention,
                                                         const EnvironmentLookup& environment);

// The rule itself, on given facts.
std::filesystem::path ChooseSettingsPath(const ProgramFolderFacts& program,
                                         const std::optional<std::filesystem::path>& perUser);

// The facts of the real folder: whether Korvel.ini is there and whether the folder takes a new
// file (on POSIX access(W_OK | X_OK); on Windows a probe file that is deleted on closing, since
// the folder's attributes say nothing about its access rights). Nothing is left behind.
ProgramFolderFacts LookAtProgramFolder(const std::filesystem::path& folder);

// The process's own environment, with the user database standing in for an unset HOME.
std::optional<std::string> NativeEnvironment(std::string_view name);

// The whole rule for a running program: where its settings file is, given its own folder.
std::filesystem::path SettingsPathFor(const std::filesystem::path& programFolder);

// Run right before a save: creates the folders the settings file is to lie in when they are
// missing (on POSIX with mode 0700, as freedesktop.org's base directory rules ask), so that the
// per-user file can come into being on the first save. Nothing happens when the folder is there.
// False when a folder could not be created; the save that follows then reports the file.
bool PrepareSettingsFolder(const std::filesystem::path& settingsPath);

} // namespace korvel
