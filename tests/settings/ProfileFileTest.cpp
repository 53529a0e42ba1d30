#include "settings/ProfileFile.h"

#include "settings/WholeFile.h"
#include "support/DefaultOther.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::Utf8;
using test::WriteBytes;

class ProfileFileTest : public testing::Test {
protected:
    TempFolder folder;
    fs::path path = folder.Path() / "Korvel.ini";
    fs::path temporary = TemporaryPathFor(path);
    ProfileFile file{path};

    // The write fails with the one message the program shows for every refused write.
    template <typename Write> void ExpectWriteError(Write&& write, const fs::path& shownPath) {
        try {
            write();
            ADD_FAILURE() << "the write did not fail";
        } catch (const ProfileWriteError& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + Utf8(shownPath));
        }
    }

    bool TemporaryLeftOver() const {
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().extension() == ".tmp" && entry.is_regular_file())
                return true;
        }
        return false;
    }
};

TEST_F(ProfileFileTest, MissingFileReadsDefaultsAndIsNotCreated) {
    EXPECT_EQ(file.ReadText("Option", "Other", "dflt"), "dflt");
    EXPECT_EQ(file.ReadNumber("Option", "KSimv", 5), 5);
    EXPECT_TRUE(file.ReadFlag("Option", "CB_N", true));
    EXPECT_FALSE(file.ReadFlag("Option", "CB_LB", false));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ProfileFileTest, FirstWriteCreatesFileWithSectionAndKey) {
    file.WriteText("Option", "Other", "abc");
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nOther=abc\r\n");
    EXPECT_FALSE(TemporaryLeftOver());
}

TEST_F(ProfileFileTest, EveryWriteAndReadGoesToTheFile) {
    file.WriteFlag("Option", "CB_N", true);
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nCB_N=1\r\n");
    // Someone else changes the file: the next read sees it, there is no cache.
    WriteBytes(path, "[Option]\r\nCB_N=0\r\n");
    EXPECT_FALSE(file.ReadFlag("Option", "CB_N", true));
    file.WriteNumber("Option", "KSimv", 7);
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nCB_N=0\r\nKSimv=7\r\n");
}

TEST_F(ProfileFileTest, NumbersAndFlagsAreWrittenAsPlainDecimal) {
    file.WriteNumber("Option", "Zero", 0);
    file.WriteNumber("Option", "Neg", -5);
    file.WriteNumber("Option", "Min", INT32_MIN);
    file.WriteNumber("Option", "Max", INT32_MAX);
    file.WriteFlag("Option", "Yes", true);
    file.WriteFlag("Option", "No", false);
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nZero=0\r\nNeg=-5\r\nMin=-2147483648\r\n"
                               "Max=2147483647\r\nYes=1\r\nNo=0\r\n");
    EXPECT_EQ(file.ReadNumber("Option", "Min", 0), INT32_MIN);
    EXPECT_EQ(file.ReadNumber("Option", "Max", 0), INT32_MAX);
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
    WriteBytes(path, "; kept\r\n[Option]\r\nOther=old\r\n");
    file.WriteText("Option", "Other", GetParam().value);
    EXPECT_EQ(ProfileFile(path).ReadText("Option", "Other", "dflt"), GetParam().value);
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
    WriteBytes(path, before);
    ExpectWriteError([&] { file.WriteText("Option", "Other", GetParam().value); }, path);
    EXPECT_EQ(ReadBytes(path), before);

    fs::remove(path);
    ExpectWriteError([&] { file.WriteText("Option", "Other", GetParam().value); }, path);
    EXPECT_FALSE(fs::exists(path));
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
    const fs::path blocker = folder.Path() / fs::path(u8"Настройки");
    WriteBytes(blocker, "not a folder");
    const fs::path inside = blocker / "Korvel.ini";
    ProfileFile blocked(inside);
    ExpectWriteError([&] { blocked.WriteFlag("Option", "CB_N", true); }, inside);
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
    EXPECT_EQ(blocked.ReadText("Option", "CB_N", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, FolderInPlaceOfTheFileRefusesTheWrite) {
    fs::create_directory(path);
    WriteBytes(path / "keep", "x");
    ExpectWriteError([&] { file.WriteFlag("Option", "CB_N", true); }, path);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadBytes(path / "keep"), "x");
    EXPECT_FALSE(TemporaryLeftOver());
    EXPECT_EQ(file.ReadText("Option", "CB_N", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, FolderRefusingTemporaryFileMeansRewriteInPlace) {
    // A folder of the temporary file's name makes its creation fail for any user.
    fs::create_directory(temporary);
    WriteBytes(temporary / "keep", "x");
    WriteBytes(path, "[Option]\r\nOther=a much longer value than the new one\r\n; end\r\n");

    file.WriteText("Option", "Other", "short");
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nOther=short\r\n; end\r\n");
    file.WriteText("Option", "Other", std::string(100, 'L'));
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nOther=" + std::string(100, 'L') + "\r\n; end\r\n");
    EXPECT_TRUE(fs::is_directory(temporary));
}

TEST_F(ProfileFileTest, FolderRefusingTemporaryFileAndNoFileFails) {
    fs::create_directory(temporary);
    WriteBytes(temporary / "keep", "x");
    ExpectWriteError([&] { file.WriteFlag("Option", "CB_N", true); }, path);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ProfileFileTest, TemporaryFileLeftByACrashIsReplaced) {
    WriteBytes(temporary, "half a fi");
    file.WriteFlag("Option", "CB_N", true);
    EXPECT_EQ(ReadBytes(path), "[Option]\r\nCB_N=1\r\n");
    EXPECT_FALSE(TemporaryLeftOver());
}

#ifndef _WIN32

TEST_F(ProfileFileTest, FullDiskLeavesTheOldFileWhole) {
    const std::string before =
        "; a file that the next write makes longer\r\n[Option]\r\nCB_N=1\r\n";
    WriteBytes(path, before);

    bool failed = false;
    {
        const test::FileSizeLimit limit(before.size());
        ASSERT_TRUE(limit.Holds());
        try {
            file.WriteText("Option", "Other", "this makes the file longer than the limit");
        } catch (const ProfileWriteError& error) {
            failed = std::string(error.what()) == "Unable to write to " + Utf8(path);
        }
    }

    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(TemporaryLeftOver());
}

TEST_F(ProfileFileTest, WriteProtectedFileIsRefused) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores write protection; the fixtures above cover refused writes";
    const std::string before = "[Option]\r\nCB_N=1\r\n";
    WriteBytes(path, before);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectWriteError([&] { file.WriteFlag("Option", "CB_N", false); }, path);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ProfileFileTest, ReplacedFileKeepsItsPermissions) {
    WriteBytes(path, "[Option]\r\nCB_N=1\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    file.WriteFlag("Option", "CB_N", false);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileFileTest, LinkedFileIsWrittenThroughTheLink) {
    const fs::path real = folder.Path() / "real.ini";
    WriteBytes(real, "[Option]\r\nCB_N=1\r\n");
    fs::create_symlink(real, path);
    file.WriteFlag("Option", "CB_N", false);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(real), "[Option]\r\nCB_N=0\r\n");
}

#endif

} // namespace
} // namespace korvel
