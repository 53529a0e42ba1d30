#pragma once

#include "settings/WholeFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvel {

// Where Korvel.ini lives.
//
// A portable copy, one whose folder holds the marker file Korvel.portable (the portable zip, the
// build tree), keeps the file beside the program, shared by every copy started from that folder.
// Any other copy is an installed one and keeps each account's choices in that account's own
// folder, never in the program's, whoever runs it: root or an administrator could write beside
// the program, and would then hand their choices to every user and leave a file no package owns.
//   Linux and the like  $XDG_CONFIG_HOME/Korvel/Korvel.ini, or ~/.config/Korvel/Korvel.ini when
//                       the variable is unset, empty or not an absolute path
//   Windows             %APPDATA%\Korvel\Korvel.ini
// With no folder of the account to be found, an installed copy has no settings file: it starts
// with the first-start choices, and saving reports that it cannot write.

// The marker file's name, beside the program.
inline constexpr std::string_view kPortableMarkerName = "Korvel.portable";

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
    bool portable;                // the marker is there
};

// The per-user file under the convention, or nothing when the environment names no folder for it.
std::optional<std::filesystem::path> perUserSettingsPath(SettingsConvention convention,
                                                         const EnvironmentLookup& environment);

// The rule itself, on given facts. An empty path when an installed copy has no per-user file.
std::filesystem::path chooseSettingsPath(const ProgramFolderFacts& program,
                                         const std::optional<std::filesystem::path>& perUser);

// The facts of the real folder: whether anything named Korvel.portable is there. Whether the
// folder could be written plays no part.
ProgramFolderFacts lookAtProgramFolder(const std::filesystem::path& folder);

// The process's own environment, with the user database standing in for an unset HOME.
std::optional<std::string> nativeEnvironment(std::string_view name);

// The whole rule for a running program: where its settings file is, given its own folder; empty
// when there is none (see above).
std::filesystem::path settingsPathForProgram(const std::filesystem::path& programFolder);

// The same with whose the file must be: the account's own file must be the user's alone
// (FileOwnership::UsersOwn), while a portable copy's folder is the user's choice.
struct SettingsFile {
    // A path alone is a file taken as it is.
    SettingsFile(std::filesystem::path file = {}, // NOLINT(google-explicit-constructor)
                 FileOwnership whose = FileOwnership::Any)
        : path(std::move(file)), ownership(whose) {}

    std::filesystem::path path;
    FileOwnership ownership;
};
SettingsFile settingsFileForProgram(const std::filesystem::path& programFolder);

// Run right before a save: creates the folders the settings file is to lie in when they are
// missing (on POSIX with mode 0700, as freedesktop.org's base directory rules ask), so that the
// per-user file can come into being on the first save. Nothing happens when the folder is there.
// False when a folder could not be created; the save that follows then reports the file.
bool prepareSettingsFolder(const std::filesystem::path& settingsPath);

} // namespace korvel
