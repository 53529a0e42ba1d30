#include "settings/ProfileFile.h"

#include "settings/WholeFile.h"
#include "support/DefaultOther.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WriteError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which they need.
#include "settings/Win32Handle.h"

#include <aclapi.h>
#include <sddl.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::failsWithWriteError;
using test::readBytes;
using test::TempFolder;
using test::utf8;
using test::writeBytes;

class ProfileFileTest : public testing::Test {
protected:
    TempFolder folder_;
    fs::path path_ = folder_.path() / "Korvel.ini";
    fs::path temporary_ = temporaryPathFor(path_);
    ProfileFile file_{path_};

    bool temporaryLeftOver() const {
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            if (entry.path().extension() == ".tmp" && entry.is_regular_file())
                return true;
        }
        return false;
    }
};

TEST_F(ProfileFileTest, MissingFileReadsDefaultsAndIsNotCreated) {
    EXPECT_EQ(file_.readText("Option", "Other", "dflt"), "dflt");
    EXPECT_EQ(file_.readNumber("Option", "KSimv", 5), 5);
    EXPECT_TRUE(file_.readFlag("Option", "CB_N", true));
    EXPECT_FALSE(file_.readFlag("Option", "CB_LB", false));
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ProfileFileTest, FirstWriteCreatesFileWithSectionAndKey) {
    file_.writeText("Option", "Other", "abc");
    EXPECT_EQ(readBytes(path_), "[Option]\r\nOther=abc\r\n");
    EXPECT_FALSE(temporaryLeftOver());
}

TEST_F(ProfileFileTest, EveryWriteAndReadGoesToTheFile) {
    file_.writeFlag("Option", "CB_N", true);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=1\r\n");
    // Someone else changes the file: the next read sees it, there is no cache.
    writeBytes(path_, "[Option]\r\nCB_N=0\r\n");
    EXPECT_FALSE(file_.readFlag("Option", "CB_N", true));
    file_.writeNumber("Option", "KSimv", 7);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=0\r\nKSimv=7\r\n");
}

TEST_F(ProfileFileTest, NumbersAndFlagsAreWrittenAsPlainDecimal) {
    file_.writeNumber("Option", "Zero", 0);
    file_.writeNumber("Option", "Neg", -5);
    file_.writeNumber("Option", "Min", INT32_MIN);
    file_.writeNumber("Option", "Max", INT32_MAX);
    file_.writeFlag("Option", "Yes", true);
    file_.writeFlag("Option", "No", false);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nZero=0\r\nNeg=-5\r\nMin=-2147483648\r\n"
                                "Max=2147483647\r\nYes=1\r\nNo=0\r\n");
    EXPECT_EQ(file_.readNumber("Option", "Min", 0), INT32_MIN);
    EXPECT_EQ(file_.readNumber("Option", "Max", 0), INT32_MAX);
}

// ---- Values come back exactly as written --------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::string value;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.value);
}

class ProfileRoundTripTest : public ProfileFileTest,
                             public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ProfileRoundTripTest, ValueReadsBackUnchanged) {
    writeBytes(path_, "; kept\r\n[Option]\r\nOther=old\r\n");
    file_.writeText("Option", "Other", GetParam().value);
    EXPECT_EQ(ProfileFile(path_).readText("Option", "Other", "dflt"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProfileRoundTripTest,
    testing::Values(RoundTripCase{"Empty", ""}, RoundTripCase{"EdgeBlanks", "  a b  "},
                    RoundTripCase{"OnlyBlanks", "   "}, RoundTripCase{"EdgeTabs", "\tx\t"},
                    RoundTripCase{"WrappedInDoubleQuotes", "\"q\""},
                    RoundTripCase{"WrappedInSingleQuotes", "'q'"},
                    RoundTripCase{"TwoQuotes", "\"\""}, RoundTripCase{"QuotesAndBlanks", "\" q \""},
                    RoundTripCase{"LoneQuote", "\""},
                    RoundTripCase{"EqualsAndSemicolon", "=a;b=c;"},
                    RoundTripCase{"DefaultText", test::kDefaultOther},
                    RoundTripCase{"Cyrillic", "\xC0\xC1\xE0\xFF\xA8\xB8"},
                    RoundTripCase{"FiveThousandCharacters", std::string(5000, 'w')}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---- Values that cannot be stored ---------------------------------------------------------------

class ProfileRefusedValueTest : public ProfileFileTest,
                                public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ProfileRefusedValueTest, FailsAndWritesNothing) {
    const std::string before = "[Option]\r\nOther=old\r\nCB_S=1\r\n";
    writeBytes(path_, before);
    EXPECT_THAT([&] { file_.writeText("Option", "Other", GetParam().value); },
                failsWithWriteError(path_, std::errc::invalid_argument));
    EXPECT_EQ(readBytes(path_), before);

    fs::remove(path_);
    EXPECT_THAT([&] { file_.writeText("Option", "Other", GetParam().value); },
                failsWithWriteError(path_, std::errc::invalid_argument));
    EXPECT_FALSE(fs::exists(path_));
}

INSTANTIATE_TEST_SUITE_P(LineBreaksAndNul, ProfileRefusedValueTest,
                         testing::Values(RoundTripCase{"LineFeed", "a\nCB_S=0"},
                                         RoundTripCase{"CarriageReturn", "a\rCB_S=0"},
                                         RoundTripCase{"CrLf", "a\r\n[Evil]"},
                                         RoundTripCase{"OnlyLineFeed", "\n"},
                                         RoundTripCase{"Nul", std::string("a\0b", 3)}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Refused writes -----------------------------------------------------------------------------
// The tests run as root in CI, which ignores permission bits, so these fixtures make the write
// impossible by the shape of the folder instead.

TEST_F(ProfileFileTest, FolderThatIsAFileRefusesTheWrite) {
    const fs::path blocker = folder_.path() / fs::path(u8"Настройки");
    writeBytes(blocker, "not a folder");
    const fs::path inside = blocker / "Korvel.ini";
    ProfileFile blocked(inside);
#ifdef _WIN32
    EXPECT_THAT([&] { blocked.writeFlag("Option", "CB_N", true); }, failsWithWriteError(inside));
#else
    EXPECT_THAT([&] { blocked.writeFlag("Option", "CB_N", true); },
                failsWithWriteError(inside, std::errc::not_a_directory));
#endif
    EXPECT_EQ(readBytes(blocker), "not a folder");
    EXPECT_EQ(blocked.readText("Option", "CB_N", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, FolderInPlaceOfTheFileRefusesTheWrite) {
    fs::create_directory(path_);
    writeBytes(path_ / "keep", "x");
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", true); },
                failsWithWriteError(path_, std::errc::operation_not_permitted));
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(readBytes(path_ / "keep"), "x");
    EXPECT_FALSE(temporaryLeftOver());
    EXPECT_EQ(file_.readText("Option", "CB_N", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, FolderRefusingTemporaryFileAndNoFileFails) {
    fs::create_directory(temporary_);
    writeBytes(temporary_ / "keep", "x");
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", true); }, failsWithWriteError(path_));
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ProfileFileTest, TemporaryFileLeftByACrashIsReplaced) {
    writeBytes(temporary_, "half a fi");
    file_.writeFlag("Option", "CB_N", true);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=1\r\n");
    EXPECT_FALSE(temporaryLeftOver());
}

// A change inside one block of the file is written in place when no temporary file can be made.
TEST_F(ProfileFileTest, FolderRefusingTemporaryFileMeansRewriteInPlace) {
    // A folder of the temporary file's name makes its creation fail for any user.
    fs::create_directory(temporary_);
    writeBytes(temporary_ / "keep", "x");
    writeBytes(path_, "[Option]\r\nOther=a much longer value than the new one\r\n; end\r\n");

    file_.writeText("Option", "Other", "short");
    EXPECT_EQ(readBytes(path_), "[Option]\r\nOther=short\r\n; end\r\n");
    file_.writeText("Option", "Other", std::string(100, 'L'));
    EXPECT_EQ(readBytes(path_), "[Option]\r\nOther=" + std::string(100, 'L') + "\r\n; end\r\n");
    EXPECT_TRUE(fs::is_directory(temporary_));
}

// In place, only a change inside one block of the file can be written whole or not at all; a
// change that spans more is refused, and the file is left exactly as it was.
TEST_F(ProfileFileTest, InPlaceChangeAcrossABlockBoundaryIsRefused) {
    fs::create_directory(temporary_);
    const std::string before =
        "[Option]\r\nOther=old\r\n; " + std::string(10000, 'c') + "\r\nLast=1\r\n";
    writeBytes(path_, before);
    EXPECT_THAT([&] { file_.writeText("Option", "Other", "longer than before"); },
                failsWithWriteError(path_, std::errc::operation_not_supported));
    EXPECT_EQ(readBytes(path_), before);
    // A change near the end, inside the last block, still goes in place.
    file_.writeText("Option", "Last", "22");
    EXPECT_EQ(readBytes(path_),
              "[Option]\r\nOther=old\r\n; " + std::string(10000, 'c') + "\r\nLast=22\r\n");
}

// A file larger than any settings file is not read (a sparse one here, so nothing is written to
// the disk) and a save leaves it as it is, saying why: it is no file the user made by saving.
TEST_F(ProfileFileTest, FileLargerThanASettingsFileIsNeitherReadNorReplaced) {
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    fs::resize_file(path_, kMaxWholeFileSize + 1);
    EXPECT_EQ(file_.readText("Option", "CB_N", "dflt"), "dflt");
    EXPECT_THAT(
        [&] { file_.writeFlag("Option", "CB_N", false); },
        testing::Throws<ProfileWriteError>(testing::AllOf(
            testing::Property(&ProfileWriteError::reason, std::error_code(FileRefusal::TooLarge)),
            testing::Property(&ProfileWriteError::what,
                              testing::HasSubstr("«" + utf8(path_) + "» больше 4 МБ")))));
    EXPECT_EQ(fs::file_size(path_), kMaxWholeFileSize + 1);
    EXPECT_FALSE(temporaryLeftOver());

    // One byte less is a file that may be read, and replaced.
    fs::resize_file(path_, kMaxWholeFileSize);
    EXPECT_EQ(file_.readText("Option", "CB_N", "dflt"), "1");
}

#ifndef _WIN32

TEST_F(ProfileFileTest, FullDiskLeavesTheOldFileWhole) {
    const std::string before =
        "; a file that the next write makes longer\r\n[Option]\r\nCB_N=1\r\n";
    writeBytes(path_, before);

    {
        const test::FileSizeLimit limit(before.size());
        ASSERT_TRUE(limit.holds());
        EXPECT_THAT([&] { file_.writeText("Option", "Other", "longer than the limit allows"); },
                    failsWithWriteError(path_, std::errc::file_too_large));
    }

    EXPECT_EQ(readBytes(path_), before);
    EXPECT_FALSE(temporaryLeftOver());
}

TEST_F(ProfileFileTest, WriteProtectedFileIsRefused) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores write protection; the fixtures above cover refused writes";
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    writeBytes(path_, before);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", false); }, failsWithWriteError(path_));
    EXPECT_EQ(readBytes(path_), before);
}

TEST_F(ProfileFileTest, ReplacedFileKeepsItsPermissions) {
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileFileTest, LinkedFileIsWrittenThroughTheLink) {
    const fs::path real = folder_.path() / "real.ini";
    writeBytes(real, "[Option]\r\nCB_N=1\r\n");
    fs::create_symlink(real, path_);
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(readBytes(real), "[Option]\r\nCB_N=0\r\n");
}

TEST_F(ProfileFileTest, DanglingLinkGetsItsTargetCreated) {
    fs::create_directory(folder_.path() / "elsewhere");
    const fs::path real = folder_.path() / "elsewhere" / "real.ini";
    fs::create_symlink(fs::path("elsewhere") / "real.ini", path_); // relative to the link
    file_.writeFlag("Option", "CB_N", true);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(readBytes(real), "[Option]\r\nCB_N=1\r\n");
    EXPECT_TRUE(file_.readFlag("Option", "CB_N", false));
    EXPECT_FALSE(temporaryLeftOver());
}

TEST_F(ProfileFileTest, ChainOfLinksIsFollowedToTheEnd) {
    const fs::path real = folder_.path() / "real.ini";
    writeBytes(real, "[Option]\r\nCB_N=1\r\n");
    fs::create_symlink(real, folder_.path() / "middle.ini");
    fs::create_symlink("middle.ini", path_);
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_TRUE(fs::is_symlink(folder_.path() / "middle.ini"));
    EXPECT_EQ(readBytes(real), "[Option]\r\nCB_N=0\r\n");
}

TEST_F(ProfileFileTest, LoopOfLinksRefusesTheWrite) {
    fs::create_symlink("other.ini", path_);
    fs::create_symlink("Korvel.ini", folder_.path() / "other.ini");
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", true); },
                failsWithWriteError(path_, std::errc::too_many_symbolic_link_levels));
    EXPECT_TRUE(fs::is_symlink(path_));
}

// A hard link is not written through: the save puts a new file under the settings file's name,
// and the other name keeps the old content (docs/settings.md says so).
TEST_F(ProfileFileTest, HardLinkKeepsTheOldContentUnderItsOtherName) {
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    const fs::path other = folder_.path() / "other.ini";
    fs::create_hard_link(path_, other);
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=0\r\n");
    EXPECT_EQ(readBytes(other), "[Option]\r\nCB_N=1\r\n");
    EXPECT_EQ(fs::hard_link_count(path_), 1u);
}

// Temporary files that killed saves of any process left are found by their name and removed;
// anything else in the folder stays.
TEST_F(ProfileFileTest, LeftOverTemporaryFilesOfAnyProcessAreRemoved) {
    writeBytes(folder_.path() / "Korvel.ini.1.tmp", "half");
    writeBytes(folder_.path() / "Korvel.ini.4194304.tmp", "half");
    writeBytes(folder_.path() / "Korvel.ini.bak.tmp", "mine");
    writeBytes(folder_.path() / "Korvel.ini.12.tmp.txt", "mine");
    writeBytes(folder_.path() / "Other.ini.12.tmp", "mine");
    fs::create_directory(folder_.path() / "Korvel.ini.77.tmp");
    file_.writeFlag("Option", "CB_N", true);
    EXPECT_FALSE(fs::exists(folder_.path() / "Korvel.ini.1.tmp"));
    EXPECT_FALSE(fs::exists(folder_.path() / "Korvel.ini.4194304.tmp"));
    EXPECT_TRUE(fs::exists(folder_.path() / "Korvel.ini.bak.tmp"));
    EXPECT_TRUE(fs::exists(folder_.path() / "Korvel.ini.12.tmp.txt"));
    EXPECT_TRUE(fs::exists(folder_.path() / "Other.ini.12.tmp"));
    EXPECT_TRUE(fs::is_directory(folder_.path() / "Korvel.ini.77.tmp"));
}

// The owner and group of the file survive a save (as root, who may give a file away), and so
// does a mode that lets the group write.
TEST_F(ProfileFileTest, ReplacedFileKeepsItsOwnerGroupAndMode) {
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path_.c_str(), 65534, 100), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);

    file_.writeFlag("Option", "CB_N", false);

    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced, not rewritten
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (!root)
        GTEST_SKIP() << "only root may give a file to another owner; mode and own owner checked";
}

// ---- Links that another user planted ------------------------------------------------------------
// A save follows a symbolic link only where the kernel would (fs.protected_symlinks): the saving
// user's own link always; in a folder that is sticky and writable by everyone, another user's link
// only when the folder's owner made it. A refused link is reported as a file that cannot be
// written, and nothing is written through it. Other users need root to be set up; the user's own
// links are also checked above for anyone.

constexpr uid_t kRoot = 0;
constexpr uid_t kUser = 65534; // nobody
constexpr uid_t kThird = 65533;

struct LinkRuleCase {
    const char* name;
    uid_t saver;
    uid_t linkOwner;
    uid_t folderOwner; // of the folder the link lies in
    mode_t folderMode;
    bool dangling;
    bool followed;
};

void PrintTo(const LinkRuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Saves through `link` in a child running as `saver`: 0 saved, 1 refused with the write error
// that names the link, anything else a fault of its own.
int saveAs(uid_t saver, const fs::path& link) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (saver != geteuid() &&
            (setgroups(0, nullptr) != 0 || setgid(saver) != 0 || setuid(saver) != 0))
            _exit(4);
        try {
            ProfileFile(link).writeFlag("Option", "CB_N", false);
            _exit(0);
        } catch (const ProfileWriteError& e) {
            _exit(e.what() == "Unable to write to " + utf8(link) ? 1 : 3);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + status;
}

class LinkFolders : public testing::Test {
protected:
    TempFolder folder_;
    fs::path links_ = folder_.path() / "links";
    fs::path targets_ = folder_.path() / "targets"; // anyone may save there
    fs::path target_ = targets_ / "real.ini";

    void SetUp() override {
        if (geteuid() != kRoot)
            GTEST_SKIP() << "links of other users and saves as another user need root";
        fs::create_directory(links_);
        fs::create_directory(targets_);
        fs::permissions(targets_, fs::perms::all);
    }

    // A link in the links folder, made by `owner`, with the folder given to `folderOwner`.
    fs::path linkedIni(const std::string& name, const fs::path& to, uid_t owner, uid_t folderOwner,
                       mode_t folderMode) {
        const fs::path link = links_ / name;
        fs::create_symlink(to, link);
        EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
        EXPECT_EQ(chown(links_.c_str(), folderOwner, folderOwner), 0);
        EXPECT_EQ(chmod(links_.c_str(), folderMode), 0);
        return link;
    }
};

class LinkRuleTest : public LinkFolders, public testing::WithParamInterface<LinkRuleCase> {};

TEST_P(LinkRuleTest, SaveFollowsALinkOnlyWhereTheKernelWould) {
    const LinkRuleCase& c = GetParam();
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    if (!c.dangling) {
        writeBytes(target_, before);
        ASSERT_EQ(chmod(target_.c_str(), 0666), 0);
    }
    const fs::path link =
        linkedIni("Korvel.ini", target_, c.linkOwner, c.folderOwner, c.folderMode);

    const int saved = saveAs(c.saver, link);

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), target_);
    if (c.followed) {
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(readBytes(target_), "[Option]\r\nCB_N=0\r\n");
    } else {
        EXPECT_EQ(saved, 1);
        if (c.dangling)
            EXPECT_FALSE(fs::exists(fs::symlink_status(target_)));
        else
            EXPECT_EQ(readBytes(target_), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkRuleTest,
    testing::Values(
        LinkRuleCase{"own_link_in_a_plain_folder", kRoot, kRoot, kRoot, 0755, false, true},
        LinkRuleCase{"own_link_in_another_users_sticky_folder", kUser, kUser, kThird, 01777, false,
                     true},
        LinkRuleCase{"own_dangling_link_in_a_sticky_folder", kUser, kUser, kRoot, 01777, true,
                     true},
        LinkRuleCase{"roots_link_in_roots_sticky_folder", kUser, kRoot, kRoot, 01777, false, true},
        LinkRuleCase{"roots_link_in_another_users_sticky_folder", kUser, kRoot, kThird, 01777,
                     false, false},
        LinkRuleCase{"another_users_link_in_a_sticky_folder", kRoot, kUser, kRoot, 01777, false,
                     false},
        LinkRuleCase{"another_users_dangling_link_in_a_sticky_folder", kRoot, kUser, kRoot, 01777,
                     true, false},
        LinkRuleCase{"another_users_link_in_a_plain_folder", kRoot, kUser, kRoot, 0755, false,
                     true},
        LinkRuleCase{"another_users_link_in_a_folder_all_may_write_not_sticky", kRoot, kUser, kRoot,
                     0777, false, true},
        LinkRuleCase{"another_users_link_in_a_sticky_folder_only_its_group_may_write", kRoot, kUser,
                     kRoot, 01775, false, true}),
    [](const testing::TestParamInfo<LinkRuleCase>& info) { return std::string(info.param.name); });

// Every link on the way counts: the user's own link that leads to another user's link in a
// sticky folder is refused there.
TEST_F(LinkFolders, EveryLinkOfAChainCounts) {
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    writeBytes(target_, before);
    const fs::path planted = linkedIni("planted.ini", target_, kUser, kRoot, 01777);
    const fs::path own = folder_.path() / "Korvel.ini";
    fs::create_symlink(planted, own);

    EXPECT_EQ(saveAs(kRoot, own), 1);
    EXPECT_EQ(readBytes(target_), before);
}

// ---- The account's own settings
// ------------------------------------------------------------------ The per-user folder and file
// must be the user's and writable by nobody else; otherwise the save is refused saying why and the
// load finds no file. Each case saves and loads as `nobody` in a child. Root only: the folders and
// files of other users need it.

struct OwnershipCase {
    const char* name;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
    int refusal; // 0: saved and loaded; else the FileRefusal
};

void PrintTo(const OwnershipCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the body as `user` in a child: its status, or 100 and more when the child failed itself.
template <typename Body> int asUser(uid_t user, Body&& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
            _exit(100);
        try {
            _exit(body());
        } catch (...) {
            _exit(101);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// The save's outcome as a status: 0 saved, the FileRefusal's value, 50 another refusal.
int saveOwn(const fs::path& path) {
    try {
        ProfileFile(path, FileOwnership::UsersOwn).writeFlag("Option", "CB_N", false);
        return 0;
    } catch (const ProfileWriteError& e) {
        const std::error_code reason = e.reason();
        return reason.category() == std::error_code(FileRefusal::TooLarge).category()
                   ? reason.value()
                   : 50;
    }
}

class AccountFolder : public testing::Test {
protected:
    TempFolder base_;
    fs::path folder_ = base_.path() / "Korvel";
    fs::path path_ = folder_ / "Korvel.ini";

    void SetUp() override {
        if (geteuid() != kRoot)
            GTEST_SKIP() << "folders and files of other users need root";
        fs::permissions(base_.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directory(folder_);
    }

    void give(const fs::path& p, uid_t owner, mode_t mode) {
        EXPECT_EQ(lchown(p.c_str(), owner, owner), 0);
        if (!fs::is_symlink(fs::symlink_status(p))) {
            EXPECT_EQ(chmod(p.c_str(), mode), 0);
        }
    }
};

class OwnershipTest : public AccountFolder, public testing::WithParamInterface<OwnershipCase> {};

TEST_P(OwnershipTest, OnlyTheUsersOwnFolderAndFileAreUsed) {
    const OwnershipCase& c = GetParam();
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    writeBytes(path_, before);
    give(path_, c.fileOwner, c.fileMode);
    give(folder_, c.folderOwner, c.folderMode);

    EXPECT_EQ(asUser(kUser, [&] { return saveOwn(path_); }), c.refusal);
    const int loaded = asUser(kUser, [&] {
        return ProfileFile(path_, FileOwnership::UsersOwn).readText("Option", "CB_N", "dflt") ==
                       (c.refusal == 0 ? "0" : "dflt")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(loaded, 0);
    if (c.refusal != 0) {
        EXPECT_EQ(readBytes(path_), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OwnershipTest,
    testing::Values(OwnershipCase{"own_folder_and_file", kUser, 0700, kUser, 0600, 0},
                    OwnershipCase{"own_folder_others_may_read", kUser, 0755, kUser, 0644, 0},
                    OwnershipCase{"FolderOfAnotherUser", kThird, 0777, kUser, 0600,
                                  static_cast<int>(FileRefusal::FolderOfAnotherUser)},
                    OwnershipCase{"folder_others_may_write", kUser, 0777, kUser, 0600,
                                  static_cast<int>(FileRefusal::FolderWritableByOthers)},
                    OwnershipCase{"folder_its_group_may_write", kUser, 0770, kUser, 0600,
                                  static_cast<int>(FileRefusal::FolderWritableByOthers)},
                    OwnershipCase{"FileOfAnotherUser", kUser, 0700, kThird, 0666,
                                  static_cast<int>(FileRefusal::FileOfAnotherUser)},
                    OwnershipCase{"file_others_may_write", kUser, 0700, kUser, 0646,
                                  static_cast<int>(FileRefusal::FileWritableByOthers)}),
    [](const testing::TestParamInfo<OwnershipCase>& info) { return std::string(info.param.name); });

// Another account made the folder first (a shared XDG_CONFIG_HOME) and put a link to a private
// file of the user's in it: no race is needed, only that the folder is not the user's.
TEST_F(AccountFolder, AnotherUsersFolderCannotPointTheSaveAtAPrivateFile) {
    const fs::path secret = base_.path() / "private";
    const std::string privateBytes = "[Option]\r\nCB_S=1\r\nCB_N=1\r\n";
    writeBytes(secret, privateBytes);
    give(secret, kUser, 0600);
    fs::create_symlink(secret, path_);
    give(path_, kThird, 0);
    give(folder_, kThird, 0755);

    EXPECT_EQ(asUser(kUser, [&] { return saveOwn(path_); }),
              static_cast<int>(FileRefusal::FolderOfAnotherUser));
    EXPECT_EQ(asUser(kUser,
                     [&] {
                         return ProfileFile(path_, FileOwnership::UsersOwn)
                                            .readText("Option", "CB_N", "dflt") == "dflt"
                                    ? 0
                                    : 1;
                     }),
              0);
    EXPECT_EQ(readBytes(secret), privateBytes);
    // Taken as it is, the same file would be written through the link.
    EXPECT_EQ(asUser(kUser,
                     [&] {
                         try {
                             ProfileFile(path_).writeFlag("Option", "CB_N", false);
                             return 0;
                         } catch (const ProfileWriteError&) {
                             return 1;
                         }
                     }),
              0);
}

// The message says why, in Russian, naming the folder.
TEST_F(AccountFolder, TheRefusalSaysWhy) {
    give(folder_, kThird, 0755);
    const std::error_code reason = FileRefusal::FolderOfAnotherUser;
    EXPECT_EQ(std::string(ProfileWriteError(path_, reason).what()),
              "Настройки не сохранены: папка настроек «" + utf8(folder_) +
                  "» принадлежит другой учётной записи, а должна быть только вашей");
}

#else

// ---- Windows: what a replace keeps, other programs' handles, rights, links ----------------------

DWORD attributesOf(const fs::path& path) {
    return GetFileAttributesW(path.c_str());
}

// The file's access rights as SDDL text; empty when they cannot be read.
std::wstring rightsOf(const fs::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    LPWSTR text = nullptr;
    std::wstring rights;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        rights = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return rights;
}

// Gives the file these rights alone (SDDL, inheritance from the folder cut off).
bool setRights(const fs::path& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring name = path.native();
    const DWORD result =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return result == ERROR_SUCCESS;
}

struct AttributesCase {
    const char* name;
    DWORD attributes;
};

void PrintTo(const AttributesCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileAttributesTest : public ProfileFileTest,
                              public testing::WithParamInterface<AttributesCase> {};

// A replace must not bring the temporary file's attributes: a hidden settings file stays hidden,
// and a plain one does not become hidden.
TEST_P(ProfileAttributesTest, ReplacedFileKeepsThem) {
    constexpr DWORD looked_at =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), GetParam().attributes));
    const DWORD before = attributesOf(path_) & looked_at;
    if (before != (GetParam().attributes & looked_at))
        GTEST_SKIP() << "this system does not store these attributes (wine keeps hidden and "
                        "system only)";
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=0\r\n");
    EXPECT_EQ(attributesOf(path_) & looked_at, before);
    EXPECT_FALSE(fs::exists(temporary_));
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, ProfileAttributesTest,
    testing::Values(AttributesCase{"HiddenAndSystem",
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                    AttributesCase{"NotContentIndexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
                    AttributesCase{"Plain", FILE_ATTRIBUTE_NORMAL}),
    [](const testing::TestParamInfo<AttributesCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ProfileFileTest, ReplacedFileKeepsItsAccessRights) {
    writeBytes(path_, "[Option]\r\nCB_N=1\r\n");
    // Everyone may do anything, the Users group may read: nothing a new file in the folder gets.
    const wchar_t* own = L"D:P(A;;FA;;;WD)(A;;FR;;;BU)";
    ASSERT_TRUE(setRights(path_, own));
    const std::wstring before = rightsOf(path_);
    if (before != own)
        GTEST_SKIP() << "this system does not store a file's access rights as set (wine keeps "
                        "Unix mode bits only); the replace keeps them with ReplaceFileW";
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=0\r\n");
    EXPECT_EQ(rightsOf(path_), before);
}

// Another program has the file open while the save runs. Sharing reads and writes (as a second
// copy of the program, an indexer or a virus scanner do) stops the replace but not a write, so
// the change goes in place; it must still lie in one block. A program that refuses writers
// refuses the save, and the file stays whole either way.
struct OpenElsewhereCase {
    const char* name;
    DWORD access;
    DWORD sharing;
    std::string filler; // a comment between the changed key and the rest
    bool saved;
};

void PrintTo(const OpenElsewhereCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileOpenElsewhereTest : public ProfileFileTest,
                                 public testing::WithParamInterface<OpenElsewhereCase> {};

TEST_P(ProfileOpenElsewhereTest, SaveIsWholeOrRefused) {
    const OpenElsewhereCase& c = GetParam();
    const std::string before = "[Option]\r\nOther=old\r\n; " + c.filler + "\r\nCB_N=1\r\n";
    writeBytes(path_, before);
    const Win32Handle other(CreateFileW(path_.c_str(), c.access, c.sharing, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.Valid());
    const auto save = [&] { file_.writeText("Option", "Other", "a longer value"); };
    if (c.saved) {
        EXPECT_NO_THROW(save());
        EXPECT_EQ(readBytes(path_),
                  "[Option]\r\nOther=a longer value\r\n; " + c.filler + "\r\nCB_N=1\r\n");
    } else {
        EXPECT_THAT(save, failsWithWriteError(path_));
        EXPECT_EQ(readBytes(path_), before);
    }
    // Only this save's own temporary file is looked for: wine's ReplaceFileW leaves a file of its
    // own behind when it is refused.
    EXPECT_FALSE(fs::exists(temporary_));
}

constexpr DWORD kReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const std::string kShort = "comment";
const std::string kPages(10000, 'c');

INSTANTIATE_TEST_SUITE_P(
    Sharing, ProfileOpenElsewhereTest,
    testing::Values(
        OpenElsewhereCase{"ReaderSharingReadAndWrite", GENERIC_READ, kReadWrite, kShort, true},
        OpenElsewhereCase{"WriterSharingReadAndWrite", GENERIC_READ | GENERIC_WRITE, kReadWrite,
                          kShort, true},
        OpenElsewhereCase{"ReaderSharingEverything", GENERIC_READ, kAll, kShort, true},
        // Writing is refused, yet the file may be replaced: no question of rights.
        OpenElsewhereCase{"ReaderSharingReadAndDelete", GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, kShort, true},
        OpenElsewhereCase{"ReaderRefusingWriters", GENERIC_READ, FILE_SHARE_READ, kShort, false},
        OpenElsewhereCase{"ChangeAcrossPages", GENERIC_READ, kReadWrite, kPages, false}),
    [](const testing::TestParamInfo<OpenElsewhereCase>& info) {
        return std::string(info.param.name);
    });

// The read-only attribute and access rights that deny writing both refuse the save, which a
// replace would otherwise carry out.
TEST_F(ProfileFileTest, ReadOnlyFileIsRefused) {
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    writeBytes(path_, before);
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", false); }, failsWithWriteError(path_));
    EXPECT_EQ(readBytes(path_), before);
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL); // so that the folder can go
}

TEST_F(ProfileFileTest, FileWhoseRightsDenyWritingIsRefused) {
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    writeBytes(path_, before);
    // Everyone is denied writing data, and allowed everything else: reading, renaming, deleting.
    ASSERT_TRUE(setRights(path_, L"D:P(D;;0x6;;;WD)(A;;FA;;;WD)"));
    const Win32Handle probe(CreateFileW(path_.c_str(), GENERIC_WRITE, kAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.Valid())
        GTEST_SKIP() << "this system does not enforce a file's access rights (wine does not)";
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", false); }, failsWithWriteError(path_));
    EXPECT_EQ(readBytes(path_), before);
}

// Makes Korvel.ini a symbolic link to `target`; a message when this system cannot.
std::string makeLink(const fs::path& link, const fs::path& target) {
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return "creating a symbolic link needs Developer Mode or SeCreateSymbolicLinkPrivilege "
               "(error " +
               std::to_string(GetLastError()) + ")";
    const DWORD attributes = attributesOf(link);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return "CreateSymbolicLinkW reports success but makes no link here (wine)";
    return {};
}

TEST_F(ProfileFileTest, LinkedFileIsWrittenThroughTheLink) {
    fs::create_directory(folder_.path() / "elsewhere");
    const fs::path real = folder_.path() / "elsewhere" / "real.ini";
    writeBytes(real, "[Option]\r\nCB_N=1\r\n");
    // Relative to the link, which the system resolves.
    if (const std::string why = makeLink(path_, fs::path("elsewhere") / "real.ini"); !why.empty())
        GTEST_SKIP() << why;
    file_.writeFlag("Option", "CB_N", false);
    EXPECT_NE(attributesOf(path_) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(readBytes(real), "[Option]\r\nCB_N=0\r\n");
    EXPECT_FALSE(file_.readFlag("Option", "CB_N", true));
    EXPECT_FALSE(temporaryLeftOver());
}

// A link to nothing is refused and left as it is, not replaced by a plain file.
TEST_F(ProfileFileTest, DanglingLinkIsRefused) {
    if (const std::string why = makeLink(path_, folder_.path() / "missing.ini"); !why.empty())
        GTEST_SKIP() << why;
    EXPECT_THAT([&] { file_.writeFlag("Option", "CB_N", true); }, failsWithWriteError(path_));
    EXPECT_NE(attributesOf(path_) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_FALSE(fs::exists(folder_.path() / "missing.ini"));
}

#endif

} // namespace
} // namespace korvel
