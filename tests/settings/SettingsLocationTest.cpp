#include "settings/SettingsLocation.h"

#include "settings/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeBytes;

using Environment = std::map<std::string, std::string, std::less<>>;

EnvironmentLookup lookupIn(const Environment& environment) {
    return [&environment](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
}

fs::path fromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The per-user file in the given folder, spelled as the rule spells it.
fs::path iniFileIn(const std::string& folder) {
    return (fromUtf8(folder) / "Korvel" / "Korvel.ini").make_preferred();
}

// ---- PerUserSettingsPath ------------------------------------------------------------------------

struct PerUserCase {
    const char* name;
    SettingsConvention convention;
    Environment environment;
    std::optional<std::string> folder; // the folder that gets Korvel/Korvel.ini; nothing: none
};

void PrintTo(const PerUserCase& c, std::ostream* os) {
    *os << c.name;
}

class PerUserSettingsPathTest : public testing::TestWithParam<PerUserCase> {};

TEST_P(PerUserSettingsPathTest, FollowsThePlatformConvention) {
    const PerUserCase& c = GetParam();
    const std::optional<fs::path> path = perUserSettingsPath(c.convention, lookupIn(c.environment));
    if (!c.folder) {
        EXPECT_FALSE(path.has_value()) << path.value_or(fs::path()).string();
        return;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, iniFileIn(*c.folder));
}

constexpr auto kXdg = SettingsConvention::Xdg;
constexpr auto kAppData = SettingsConvention::WindowsAppData;

INSTANTIATE_TEST_SUITE_P(
    Table, PerUserSettingsPathTest,
    testing::Values(
        PerUserCase{"xdg_config_home_wins",
                    kXdg,
                    {{"XDG_CONFIG_HOME", "/srv/config"}, {"HOME", "/home/anna"}},
                    "/srv/config"},
        PerUserCase{
            "xdg_with_trailing_slash", kXdg, {{"XDG_CONFIG_HOME", "/srv/config/"}}, "/srv/config"},
        PerUserCase{"xdg_non_ascii",
                    kXdg,
                    {{"XDG_CONFIG_HOME", "/home/анна/.config"}},
                    "/home/анна/.config"},
        PerUserCase{
            "xdg_unset_home_dot_config", kXdg, {{"HOME", "/home/anna"}}, "/home/anna/.config"},
        PerUserCase{"xdg_empty_home_dot_config",
                    kXdg,
                    {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_relative_ignored",
                    kXdg,
                    {{"XDG_CONFIG_HOME", "config"}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_tilde_is_relative",
                    kXdg,
                    {{"XDG_CONFIG_HOME", "~/.config"}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_without_home", kXdg, {{"XDG_CONFIG_HOME", "/srv/config"}}, "/srv/config"},
        PerUserCase{"no_xdg_no_home", kXdg, {}, std::nullopt},
        PerUserCase{"relative_home", kXdg, {{"HOME", "anna"}}, std::nullopt},
        PerUserCase{"xdg_ignores_appdata",
                    kXdg,
                    {{"APPDATA", "C:\\Users\\anna\\AppData\\Roaming"}},
                    std::nullopt},
        PerUserCase{"appdata",
                    kAppData,
                    {{"APPDATA", "C:\\Users\\anna\\AppData\\Roaming"},
                     {"XDG_CONFIG_HOME", "/srv/config"},
                     {"HOME", "/home/anna"}},
                    "C:\\Users\\anna\\AppData\\Roaming"},
        PerUserCase{"appdata_forward_slashes",
                    kAppData,
                    {{"APPDATA", "d:/profiles/anna"}},
                    "d:/profiles/anna"},
        PerUserCase{"appdata_on_a_share",
                    kAppData,
                    {{"APPDATA", "\\\\server\\profiles\\anna"}},
                    "\\\\server\\profiles\\anna"},
        PerUserCase{"appdata_non_ascii",
                    kAppData,
                    {{"APPDATA", "C:\\Users\\Анна\\AppData\\Roaming"}},
                    "C:\\Users\\Анна\\AppData\\Roaming"},
        PerUserCase{"appdata_unset", kAppData, {{"HOME", "/home/anna"}}, std::nullopt},
        PerUserCase{"appdata_empty", kAppData, {{"APPDATA", ""}}, std::nullopt},
        PerUserCase{"appdata_relative", kAppData, {{"APPDATA", "AppData\\Roaming"}}, std::nullopt},
        PerUserCase{"appdata_drive_relative", kAppData, {{"APPDATA", "C:AppData"}}, std::nullopt}),
    [](const testing::TestParamInfo<PerUserCase>& info) { return std::string(info.param.name); });

// ---- ChooseSettingsPath -------------------------------------------------------------------------

enum class Where { BesideProgram, PerUser, Nowhere };

struct ChooseCase {
    const char* name;
    bool portable;
    bool perUserKnown;
    Where expected;
};

void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseSettingsPathTest : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseSettingsPathTest, OnlyAPortableCopyKeepsItsFileBesideItself) {
    const ChooseCase& c = GetParam();
    const fs::path folder = fs::path("opt") / "korvel" / "bin";
    const fs::path perUser = fs::path("home") / "anna" / ".config" / "Korvel" / "Korvel.ini";
    const ProgramFolderFacts facts{folder, c.portable};
    const fs::path chosen =
        chooseSettingsPath(facts, c.perUserKnown ? std::optional(perUser) : std::nullopt);
    switch (c.expected) {
    case Where::BesideProgram:
        EXPECT_EQ(chosen, iniPathInFolder(folder));
        break;
    case Where::PerUser:
        EXPECT_EQ(chosen, perUser);
        break;
    case Where::Nowhere:
        EXPECT_TRUE(chosen.empty()) << chosen.string();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseSettingsPathTest,
    testing::Values(
        // portable, per-user folder known
        ChooseCase{"portable", true, true, Where::BesideProgram},
        ChooseCase{"portable_without_home", true, false, Where::BesideProgram},
        ChooseCase{"installed", false, true, Where::PerUser},
        // Never the program's folder for an installed copy, not even as a last resort.
        ChooseCase{"installed_without_home", false, false, Where::Nowhere}),
    [](const testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

// ---- The real folder ----------------------------------------------------------------------------

class ProgramFolderTest : public testing::Test {
protected:
    TempFolder folder_;

    bool folderIsEmpty() const { return fs::is_empty(folder_.path()); }
    void markPortable(const fs::path& where) const { writeBytes(where / "Korvel.portable", ""); }
};

TEST_F(ProgramFolderTest, TheMarkerMakesAFolderPortableWhateverItIs) {
    EXPECT_FALSE(lookAtProgramFolder(folder_.path()).portable);
    EXPECT_TRUE(folderIsEmpty()) << "looking left something behind";
    markPortable(folder_.path());
    const ProgramFolderFacts facts = lookAtProgramFolder(folder_.path());
    EXPECT_EQ(facts.folder, folder_.path());
    EXPECT_TRUE(facts.portable);

    TempFolder other;
    fs::create_directory(other.path() / "Korvel.portable");
    EXPECT_TRUE(lookAtProgramFolder(other.path()).portable);
#ifndef _WIN32
    TempFolder third;
    fs::create_symlink(third.path() / "nowhere", third.path() / "Korvel.portable");
    EXPECT_TRUE(lookAtProgramFolder(third.path()).portable);
#endif
    EXPECT_FALSE(lookAtProgramFolder(folder_.path() / "gone").portable);
}

#ifdef _WIN32
std::wstring wide(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}
#endif

// The environment of the process, changed for one test and put back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
#ifdef _WIN32
        if (const wchar_t* old = _wgetenv(wide(name).c_str())) {
            const std::u8string utf8 = fs::path(old).u8string();
            old_ = std::string(utf8.begin(), utf8.end());
        }
#else
        if (const char* old = std::getenv(name))
            old_ = old;
#endif
        set(value);
    }
    ~ScopedEnvironment() {
        set(old_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value) const {
#ifdef _WIN32
        // The C library's copy and the system's own, which nativeEnvironment reads, both in
        // UTF-16: the values are UTF-8, which the code page's narrow calls would garble.
        const std::wstring name = wide(name_);
        const std::wstring text = wide(value.value_or(""));
        _wputenv_s(name.c_str(), text.c_str());
        SetEnvironmentVariableW(name.c_str(), value ? text.c_str() : nullptr);
#else
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Whoever runs it, root or an elevated administrator included: a folder that could take the file
// does not make an installed copy keep it there, nor does a Korvel.ini that is already there (one
// that root left in /usr/bin, say).
TEST_F(ProgramFolderTest, AnInstalledCopyKeepsItsFileInTheAccountsFolder) {
#ifdef _WIN32
    const ScopedEnvironment appData("APPDATA", utf8(folder_.path() / "roaming"));
    const fs::path perUser = folder_.path() / "roaming" / "Korvel" / "Korvel.ini";
#else
    const ScopedEnvironment config("XDG_CONFIG_HOME", utf8(folder_.path() / "config"));
    const fs::path perUser = folder_.path() / "config" / "Korvel" / "Korvel.ini";
#endif
    const fs::path bin = folder_.path() / "bin";
    fs::create_directory(bin);
    writeBytes(bin / "Korvel.ini", "[Option]\r\nCB_S=1\r\n");
    EXPECT_EQ(settingsPathForProgram(bin), perUser);

    markPortable(bin);
    EXPECT_EQ(settingsPathForProgram(bin), bin / "Korvel.ini");
}

#ifndef _WIN32
TEST_F(ProgramFolderTest, InstalledCopyUsesXdgConfigHomeElseHome) {
    const ScopedEnvironment config("XDG_CONFIG_HOME", utf8(folder_.path() / "config"));
    EXPECT_EQ(settingsPathForProgram(folder_.path() / "usr" / "bin"),
              folder_.path() / "config" / "Korvel" / "Korvel.ini");
    // A relative value is ignored in favour of ~/.config.
    const ScopedEnvironment relative("XDG_CONFIG_HOME", "config");
    const ScopedEnvironment home("HOME", utf8(folder_.path()));
    EXPECT_EQ(settingsPathForProgram(folder_.path() / "usr" / "bin"),
              folder_.path() / ".config" / "Korvel" / "Korvel.ini");
}

TEST_F(ProgramFolderTest, UnsetHomeFallsBackOnTheUserDatabase) {
    const ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment home("HOME", std::nullopt);
    const std::optional<std::string> found = nativeEnvironment("HOME");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->front(), '/');
    // Root's is /root: root's choices go to /root/.config, as anyone's to their own.
    EXPECT_EQ(settingsPathForProgram(folder_.path()),
              fs::path(*found) / ".config" / "Korvel" / "Korvel.ini");
}
#endif

// ---- PrepareSettingsFolder ----------------------------------------------------------------------

TEST_F(ProgramFolderTest, PrepareCreatesTheMissingFolders) {
    const fs::path file = folder_.path() / "config" / "Korvel" / "Korvel.ini";
    EXPECT_TRUE(prepareSettingsFolder(file));
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    EXPECT_FALSE(fs::exists(file)) << "the folder only, the file comes with the save";
#ifndef _WIN32
    // Private to the user, as freedesktop.org's base directory rules ask.
    for (const fs::path& made : {file.parent_path(), file.parent_path().parent_path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
#endif
    // A second time is nothing at all.
    EXPECT_TRUE(prepareSettingsFolder(file));
}

TEST_F(ProgramFolderTest, PrepareLeavesAnExistingFolderAlone) {
#ifndef _WIN32
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
#endif
    const auto before = fs::status(folder_.path()).permissions();
    EXPECT_TRUE(prepareSettingsFolder(folder_.path() / "Korvel.ini"));
    EXPECT_EQ(fs::status(folder_.path()).permissions(), before);
    EXPECT_TRUE(folderIsEmpty());
    EXPECT_TRUE(prepareSettingsFolder("Korvel.ini")) << "a bare name needs no folder";
}

TEST_F(ProgramFolderTest, PrepareFailsWhereNoFolderCanBe) {
    writeBytes(folder_.path() / "config", "a file, not a folder");
    EXPECT_FALSE(prepareSettingsFolder(folder_.path() / "config" / "Korvel" / "Korvel.ini"));
}

} // namespace
} // namespace korvel
