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

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;

using Environment = std::map<std::string, std::string, std::less<>>;

EnvironmentLookup LookupIn(const Environment& environment) {
    return [&environment](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
}

fs::path FromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// The per-user file in the given folder, spelled as the rule spells it.
fs::path KorvelFileIn(const std::string& folder) {
    return (FromUtf8(folder) / "Korvel" / "Korvel.ini").make_preferred();
}

#ifndef _WIN32
bool RunningAsRoot() {
    return ::geteuid() == 0;
}
#endif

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
    const std::optional<fs::path> path = PerUserSettingsPath(c.convention, LookupIn(c.environment));
    if (!c.folder) {
        EXPECT_FALSE(path.has_value()) << path.value_or(fs::path()).string();
        return;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, KorvelFileIn(*c.folder));
}

constexpr auto Xdg = SettingsConvention::Xdg;
constexpr auto AppData = SettingsConvention::WindowsAppData;

INSTANTIATE_TEST_SUITE_P(
    Table, PerUserSettingsPathTest,
    testing::Values(
        PerUserCase{"xdg_config_home_wins",
                    Xdg,
                    {{"XDG_CONFIG_HOME", "/srv/config"}, {"HOME", "/home/anna"}},
                    "/srv/config"},
        PerUserCase{
            "xdg_with_trailing_slash", Xdg, {{"XDG_CONFIG_HOME", "/srv/config/"}}, "/srv/config"},
        PerUserCase{"xdg_non_ascii",
                    Xdg,
                    {{"XDG_CONFIG_HOME", "/home/анна/.config"}},
                    "/home/анна/.config"},
        PerUserCase{
            "xdg_unset_home_dot_config", Xdg, {{"HOME", "/home/anna"}}, "/home/anna/.config"},
        PerUserCase{"xdg_empty_home_dot_config",
                    Xdg,
                    {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_relative_ignored",
                    Xdg,
                    {{"XDG_CONFIG_HOME", "config"}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_tilde_is_relative",
                    Xdg,
                    {{"XDG_CONFIG_HOME", "~/.config"}, {"HOME", "/home/anna"}},
                    "/home/anna/.config"},
        PerUserCase{"xdg_without_home", Xdg, {{"XDG_CONFIG_HOME", "/srv/config"}}, "/srv/config"},
        PerUserCase{"no_xdg_no_home", Xdg, {}, std::nullopt},
        PerUserCase{"relative_home", Xdg, {{"HOME", "anna"}}, std::nullopt},
        PerUserCase{"xdg_ignores_appdata",
                    Xdg,
                    {{"APPDATA", "C:\\Users\\anna\\AppData\\Roaming"}},
                    std::nullopt},
        PerUserCase{"appdata",
                    AppData,
                    {{"APPDATA", "C:\\Users\\anna\\AppData\\Roaming"},
                     {"XDG_CONFIG_HOME", "/srv/config"},
                     {"HOME", "/home/anna"}},
                    "C:\\Users\\anna\\AppData\\Roaming"},
        PerUserCase{"appdata_forward_slashes",
                    AppData,
                    {{"APPDATA", "d:/profiles/anna"}},
                    "d:/profiles/anna"},
        PerUserCase{"appdata_on_a_share",
                    AppData,
                    {{"APPDATA", "\\\\server\\profiles\\anna"}},
                    "\\\\server\\profiles\\anna"},
        PerUserCase{"appdata_non_ascii",
                    AppData,
                    {{"APPDATA", "C:\\Users\\Анна\\AppData\\Roaming"}},
                    "C:\\Users\\Анна\\AppData\\Roaming"},
        PerUserCase{"appdata_unset", AppData, {{"HOME", "/home/anna"}}, std::nullopt},
        PerUserCase{"appdata_empty", AppData, {{"APPDATA", ""}}, std::nullopt},
        PerUserCase{"appdata_relative", AppData, {{"APPDATA", "AppData\\Roaming"}}, std::nullopt},
        PerUserCase{"appdata_drive_relative", AppData, {{"APPDATA", "C:AppData"}}, std::nullopt}),
    [](const testing::TestParamInfo<PerUserCase>& info) { return std::string(info.param.name); });

// ---- ChooseSettingsPath -------------------------------------------------------------------------

enum class Where { BesideProgram, PerUser };

struct ChooseCase {
    const char* name;
    bool fileExists;
    bool folderWritable;
    bool perUserKnown;
    Where expected;
};

void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseSettingsPathTest : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseSettingsPathTest, PortableRuleFirst) {
    const ChooseCase& c = GetParam();
    const fs::path folder = fs::path("opt") / "korvel" / "bin";
    const fs::path perUser = fs::path("home") / "anna" / ".config" / "Korvel" / "Korvel.ini";
    const ProgramFolderFacts facts{folder, c.fileExists, c.folderWritable};
    const fs::path chosen =
        ChooseSettingsPath(facts, c.perUserKnown ? std::optional(perUser) : std::nullopt);
    EXPECT_EQ(chosen, c.expected == Where::PerUser ? perUser : SettingsPathIn(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseSettingsPathTest,
    testing::Values(
        // exists, writable, per-user folder known
        ChooseCase{"file_in_writable_folder", true, true, true, Where::BesideProgram},
        ChooseCase{"no_file_writable_folder", false, true, true, Where::BesideProgram},
        // A file there that cannot be written stays the file: saving reports it, as before.
        ChooseCase{"file_in_unwritable_folder", true, false, true, Where::BesideProgram},
        ChooseCase{"installed_copy", false, false, true, Where::PerUser},
        ChooseCase{"installed_copy_without_home", false, false, false, Where::BesideProgram},
        ChooseCase{"portable_without_home", false, true, false, Where::BesideProgram}),
    [](const testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

// ---- The real folder ----------------------------------------------------------------------------

class ProgramFolderTest : public testing::Test {
protected:
    TempFolder folder;

    bool FolderIsEmpty() const { return fs::is_empty(folder.Path()); }
};

TEST_F(ProgramFolderTest, EmptyWritableFolder) {
    const ProgramFolderFacts facts = LookAtProgramFolder(folder.Path());
    EXPECT_EQ(facts.folder, folder.Path());
    EXPECT_FALSE(facts.settingsFileExists);
    EXPECT_TRUE(facts.folderWritable);
    EXPECT_TRUE(FolderIsEmpty()) << "looking left something behind";
    EXPECT_EQ(SettingsPathFor(folder.Path()), SettingsPathIn(folder.Path()));
    EXPECT_TRUE(FolderIsEmpty()) << "choosing the path created a file";
}

TEST_F(ProgramFolderTest, ExistingFileCountsWhateverItIs) {
    WriteBytes(folder.Path() / "Korvel.ini", "[Option]\r\nCB_S=1\r\n");
    EXPECT_TRUE(LookAtProgramFolder(folder.Path()).settingsFileExists);

    TempFolder other;
    fs::create_directory(other.Path() / "Korvel.ini");
    EXPECT_TRUE(LookAtProgramFolder(other.Path()).settingsFileExists);
#ifndef _WIN32
    TempFolder third;
    fs::create_symlink(third.Path() / "nowhere", third.Path() / "Korvel.ini");
    EXPECT_TRUE(LookAtProgramFolder(third.Path()).settingsFileExists);
#endif
}

// Root may write anywhere, so folders that cannot take a file are made by their shape here.
TEST_F(ProgramFolderTest, FolderThatCannotTakeAFile) {
    const fs::path missing = folder.Path() / "gone";
    EXPECT_FALSE(LookAtProgramFolder(missing).folderWritable);
    EXPECT_FALSE(LookAtProgramFolder(missing).settingsFileExists);
    const fs::path notAFolder = folder.Path() / "file";
    WriteBytes(notAFolder, "x");
    EXPECT_FALSE(LookAtProgramFolder(notAFolder).folderWritable);
}

#ifndef _WIN32
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(ProgramFolderTest, InstalledCopyUsesXdgConfigHome) {
    const ScopedEnvironment config("XDG_CONFIG_HOME", (folder.Path() / "config").c_str());
    EXPECT_EQ(SettingsPathFor(folder.Path() / "usr" / "bin"),
              folder.Path() / "config" / "Korvel" / "Korvel.ini");
    // A relative value is ignored in favour of ~/.config.
    const ScopedEnvironment relative("XDG_CONFIG_HOME", "config");
    const ScopedEnvironment home("HOME", folder.Path().c_str());
    EXPECT_EQ(SettingsPathFor(folder.Path() / "usr" / "bin"),
              folder.Path() / ".config" / "Korvel" / "Korvel.ini");
}

TEST_F(ProgramFolderTest, UnsetHomeFallsBackOnTheUserDatabase) {
    const ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment home("HOME", nullptr);
    const std::optional<std::string> found = NativeEnvironment("HOME");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->front(), '/');
}

TEST_F(ProgramFolderTest, WriteProtectedFolder) {
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write into any folder";
    const fs::path bin = folder.Path() / "bin";
    fs::create_directory(bin);
    WriteBytes(bin / "Korvel.ini", "");
    fs::permissions(bin / "Korvel.ini", fs::perms::owner_read);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const ScopedEnvironment config("XDG_CONFIG_HOME", (folder.Path() / "config").c_str());

    // A read-only file that is there keeps today's behaviour: it is the file.
    EXPECT_TRUE(LookAtProgramFolder(bin).settingsFileExists);
    EXPECT_FALSE(LookAtProgramFolder(bin).folderWritable);
    EXPECT_EQ(SettingsPathFor(bin), bin / "Korvel.ini");

    // Without it, the installed copy's case: the per-user file.
    fs::permissions(bin, fs::perms::owner_all);
    fs::remove(bin / "Korvel.ini");
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SettingsPathFor(bin), folder.Path() / "config" / "Korvel" / "Korvel.ini");
    fs::permissions(bin, fs::perms::owner_all);
}
#endif

// ---- PrepareSettingsFolder ----------------------------------------------------------------------

TEST_F(ProgramFolderTest, PrepareCreatesTheMissingFolders) {
    const fs::path file = folder.Path() / "config" / "Korvel" / "Korvel.ini";
    EXPECT_TRUE(PrepareSettingsFolder(file));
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
    EXPECT_TRUE(PrepareSettingsFolder(file));
}

TEST_F(ProgramFolderTest, PrepareLeavesAnExistingFolderAlone) {
#ifndef _WIN32
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
#endif
    const auto before = fs::status(folder.Path()).permissions();
    EXPECT_TRUE(PrepareSettingsFolder(folder.Path() / "Korvel.ini"));
    EXPECT_EQ(fs::status(folder.Path()).permissions(), before);
    EXPECT_TRUE(FolderIsEmpty());
    EXPECT_TRUE(PrepareSettingsFolder("Korvel.ini")) << "a bare name needs no folder";
}

TEST_F(ProgramFolderTest, PrepareFailsWhereNoFolderCanBe) {
    WriteBytes(folder.Path() / "config", "a file, not a folder");
    EXPECT_FALSE(PrepareSettingsFolder(folder.Path() / "config" / "Korvel" / "Korvel.ini"));
}

} // namespace
} // namespace korvel
