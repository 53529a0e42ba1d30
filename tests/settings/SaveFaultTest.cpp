// One save under faults: killed at every step, a disk that fills up in the middle, two copies
// saving at once. The file calls go through support/FileFaults (Linux), which can kill the
// process before any step or fail a write part-way, and logs what the save did.

#include "settings/SettingsStore.h"
#include "settings/WholeFile.h"
#include "support/FakeControls.h"
#include "support/FileFaults.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WriteError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::Choices;
using test::failsWithWriteError;
using test::FakeControls;
using test::FaultPlan;
using test::FileStep;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// The saved choices sit in the middle of the file, between a comment and another section, so a
// write that is cut short or shifted shows in what is read back.
const std::string kOld = "; my notes\r\n[Option]\r\nCB_N=1\r\nCB_LS=1\r\nCB_LB=0\r\nCB_RS=0\r\n"
                         "CB_RB=0\r\nCB_O=1\r\nCB_S=1\r\nKSimv=5\r\nKStrok=10\r\nOther=abcdef\r\n"
                         "\r\n[Window]\r\nLeft=3\r\nTop=4\r\n";

Choices newChoices(std::string other) {
    Choices c;
    c.digits = false;
    c.latinUpper = true;
    c.useOther = true;
    c.saveOnExit = true;
    c.otherSymbols = std::move(other);
    c.passwordLength = "12";
    c.passwordCount = "7";
    return c;
}

// Runs the body in a child process and returns how it ended (as waitpid tells it). The child
// never returns into the test: it ends with 0, or 3 when the body threw.
template <typename Body> int inChild(Body&& body) {
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool endedNormally(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool wasKilled(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What a fresh start would show from the file.
Choices loaded(const fs::path& path) {
    FakeControls controls;
    loadSettings(ProfileFile(path), controls);
    return controls.choices;
}

// The bytes followed by nothing but line breaks, the padding of an in-place rewrite.
bool isPadded(const std::string& bytes, const std::string& content) {
    return bytes.starts_with(content) &&
           std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(content.size()), bytes.end(),
                       [](char c) { return c == '\n'; });
}

std::vector<fs::path> leftOverTemporaries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp" && entry.is_regular_file())
            found.push_back(entry.path());
    }
    return found;
}

class SaveFaultTest : public testing::Test {
protected:
    TempFolder folder_;
    fs::path path_ = iniPathInFolder(folder_.path());
    ProfileFile file_{path_};

    void TearDown() override { test::disarmFileFaults(); }

    // The bytes the save gives when nothing goes wrong.
    static std::string savedOver(const std::string& before, const Choices& choices) {
        const TempFolder scratch;
        const fs::path at = iniPathInFolder(scratch.path());
        writeBytes(at, before);
        FakeControls controls;
        controls.choices = choices;
        ProfileFile target(at);
        saveSettings(target, controls);
        return readBytes(at);
    }

    void save(const Choices& choices) {
        FakeControls controls;
        controls.choices = choices;
        saveSettings(file_, controls);
    }

    // A folder in the way of this process's temporary file: the save has to rewrite in place.
    void refuseTemporaryFile() {
        const fs::path blocker = temporaryPathFor(path_);
        fs::create_directory(blocker);
        writeBytes(blocker / "keep", "x");
    }
};

// ---- One save, one replacement
// --------------------------------------------------------------------

TEST_F(SaveFaultTest, SaveReadsTheFileOnceAndReplacesItOnce) {
    writeBytes(path_, kOld);
    test::armFileFaults({folder_.path()});
    save(newChoices("xyz"));
    test::disarmFileFaults();

    EXPECT_EQ(test::opensOf(path_), 1);
    const auto& log = test::fileCallLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& r) { return r.step == FileStep::Rename; }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& r) { return r.step == FileStep::Create; }),
              1);
    EXPECT_EQ(readBytes(path_), savedOver(kOld, newChoices("xyz")));
}

TEST_F(SaveFaultTest, LoadReadsTheFileOnce) {
    writeBytes(path_, kOld);
    test::armFileFaults({folder_.path()});
    FakeControls controls;
    loadSettings(file_, controls);
    test::disarmFileFaults();
    EXPECT_EQ(test::opensOf(path_), 1);
    EXPECT_TRUE(controls.choices.useOther);
    EXPECT_EQ(controls.choices.otherSymbols, "abcdef");
}

// ---- Durable before it counts -------------------------------------------------------------------
// Without the flush a power cut after the rename can leave an empty or half-written file under
// the settings file's name.

TEST_F(SaveFaultTest, NewContentIsFlushedBeforeItReplacesTheFileAndTheFolderAfter) {
    writeBytes(path_, kOld);
    test::armFileFaults({folder_.path()});
    save(newChoices("xyz"));
    test::disarmFileFaults();

    const auto& log = test::fileCallLog();
    const auto rename = std::find_if(log.begin(), log.end(),
                                     [](const auto& r) { return r.step == FileStep::Rename; });
    ASSERT_NE(rename, log.end());
    EXPECT_EQ(rename->to, fs::absolute(path_).lexically_normal());
    const fs::path temporary = rename->path;
    const auto lastWrite =
        std::find_if(std::make_reverse_iterator(rename), log.rend(), [&](const auto& r) {
            return r.step == FileStep::Write && r.path == temporary;
        });
    ASSERT_NE(lastWrite, log.rend()) << "nothing was written to the temporary file";
    const bool flushedAfterWrite = std::any_of(lastWrite.base(), rename, [&](const auto& r) {
        return r.step == FileStep::Flush && r.path == temporary;
    });
    EXPECT_TRUE(flushedAfterWrite) << "the temporary file was not flushed before the rename";
    const fs::path folderPath = fs::absolute(folder_.path()).lexically_normal();
    const bool folderFlushed = std::any_of(rename, log.end(), [&](const auto& r) {
        return r.step == FileStep::Flush && r.path == folderPath;
    });
    EXPECT_TRUE(folderFlushed) << "the folder was not flushed after the rename";
}

TEST_F(SaveFaultTest, InPlaceRewriteIsFlushedAfterItsLastChange) {
    writeBytes(path_, kOld);
    refuseTemporaryFile();
    test::armFileFaults({folder_.path()});
    save(newChoices("xyz"));
    test::disarmFileFaults();

    const auto& log = test::fileCallLog();
    const auto lastChange = std::find_if(log.rbegin(), log.rend(), [](const auto& r) {
        return r.step == FileStep::Write || r.step == FileStep::Truncate;
    });
    ASSERT_NE(lastChange, log.rend());
    EXPECT_TRUE(std::any_of(lastChange.base(), log.end(), [](const auto& r) {
        return r.step == FileStep::Flush;
    })) << "the in-place rewrite was not flushed";
}

// The mode is given on the open descriptor, never by name, where another file could stand by
// the time it is set.
TEST_F(SaveFaultTest, ModeIsSetOnTheDescriptorNeverByName) {
    writeBytes(path_, kOld);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    test::armFileFaults({folder_.path()});
    save(newChoices("xyz"));
    test::disarmFileFaults();
    const auto& log = test::fileCallLog();
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const auto& r) { return r.what == "fchmod"; }));
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const auto& r) {
        return r.what == "chmod" || r.what == "fchmodat";
    }));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// ---- Swapped between the look and the use -------------------------------------------------------
// Another account that may write the folder (a portable copy in a shared sticky folder) renames
// something into the file's place after the save or the load has looked at it and before it
// opens it. Whatever was checked must be what is used: what is opened is never another file.

// The save falls back to a rewrite in place (a folder stands where its temporary file would go),
// and a link to a private file of the user's comes in place of the plain file it looked at.
TEST_F(SaveFaultTest, ALinkRenamedOverTheFileIsNotWrittenThrough) {
    const TempFolder elsewhere;
    const fs::path secret = elsewhere.path() / "private";
    writeBytes(secret, "secret\n");
    writeBytes(path_, kOld);
    fs::create_directory(temporaryPathFor(path_));
    const fs::path planted = folder_.path() / "planted";
    fs::create_symlink(secret, planted);

    test::armFileFaults({folder_.path()});
    test::beforeNextOpenOf(path_, [&] { fs::rename(planted, path_); });
    try {
        save(newChoices("xyz"));
    } catch (const ProfileWriteError&) {
        // Refused: the file is not the one looked at.
    }
    test::disarmFileFaults();

    EXPECT_EQ(readBytes(secret), "secret\n");
}

// A FIFO renamed over the file before the load opens it: the load must not wait for a writer
// that never comes. The load runs in a child that a timer ends if it blocks.
TEST_F(SaveFaultTest, AFifoRenamedOverTheFileDoesNotBlockTheLoad) {
    writeBytes(path_, kOld);
    const fs::path fifo = folder_.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const int status = inChild([&] {
        alarm(10);
        test::armFileFaults({folder_.path()});
        test::beforeNextOpenOf(path_, [&] { fs::rename(fifo, path_); });
        FakeControls controls;
        loadSettings(file_, controls);
        test::disarmFileFaults();
        if (!(controls.choices == Choices()))
            throw std::runtime_error("a FIFO gave choices");
    });

    EXPECT_TRUE(endedNormally(status)) << "wait status " << status;
    EXPECT_EQ(fs::symlink_status(path_).type(), fs::file_type::fifo);
}

// ---- Killed at every step
// -------------------------------------------------------------------------

enum class Route { ThroughTemporary, InPlace };

struct KillCase {
    const char* name;
    Route route;
    std::string other; // the new other-symbols text: shorter or longer than the old one
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class KillTest : public SaveFaultTest, public testing::WithParamInterface<KillCase> {};

// The save runs in a child that is killed just before its first step, then before its second,
// and so on until a save runs through. After each kill the file reads as the old choices or as
// the new ones, and the next save finishes the job and leaves no temporary file behind.
TEST_P(KillTest, KilledAtAnyStepLeavesTheOldOrTheNewFile) {
    const KillCase& c = GetParam();
    const Choices next = newChoices(c.other);
    const std::string newBytes = savedOver(kOld, next);
    writeBytes(path_, kOld);
    const Choices oldChoices = loaded(path_);
    ASSERT_NE(oldChoices, next);

    // The steps of one save, by name, for the record.
    std::vector<std::string> steps;
    {
        if (c.route == Route::InPlace)
            refuseTemporaryFile();
        test::armFileFaults({folder_.path()});
        save(next);
        test::disarmFileFaults();
        for (const auto& record : test::fileCallLog())
            steps.push_back(test::stepName(record));
        fs::remove_all(temporaryPathFor(path_));
    }

    int completedAt = 0;
    std::string outcomes;
    for (int step = 1; step <= 40 && completedAt == 0; ++step) {
        writeBytes(path_, kOld);
        const int status = inChild([&] {
            if (c.route == Route::InPlace)
                refuseTemporaryFile(); // the child's own temporary file
            test::armFileFaults({folder_.path(), step});
            save(next);
        });
        if (endedNormally(status)) {
            completedAt = step;
            EXPECT_EQ(readBytes(path_), newBytes);
            break;
        }
        ASSERT_TRUE(wasKilled(status)) << "step " << step << ": status " << status;

        const std::string bytes = readBytes(path_);
        const Choices seen = loaded(path_);
        const bool old = seen == oldChoices;
        EXPECT_TRUE(old || seen == next) << "killed before step " << step;
        if (c.route == Route::ThroughTemporary)
            EXPECT_TRUE(bytes == kOld || bytes == newBytes) << "step " << step;
        else
            EXPECT_TRUE(isPadded(bytes, kOld) || isPadded(bytes, newBytes)) << "step " << step;
        outcomes += "\n  killed before " +
                    (step <= static_cast<int>(steps.size()) ? steps[step - 1] : "?") +
                    (old ? ": old" : ": new") +
                    (bytes == kOld || bytes == newBytes ? "" : " (padded)");

        // The next save cleans up after the killed one, and writes what a save over the file
        // it found writes.
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            if (entry.is_directory())
                fs::remove_all(entry.path());
        }
        const std::string expected = savedOver(bytes, next);
        save(next);
        EXPECT_EQ(readBytes(path_), expected);
        EXPECT_THAT(leftOverTemporaries(folder_.path()), testing::IsEmpty()) << "step " << step;
    }
    // A save has several steps, and the loop went through all of them.
    EXPECT_GT(completedAt, 3);
    std::cout << c.name << ":" << outcomes << "\n  step " << completedAt
              << " not reached: the save ran through\n";
}

INSTANTIATE_TEST_SUITE_P(
    Saves, KillTest,
    testing::Values(KillCase{"ThroughTemporary", Route::ThroughTemporary, "xyz"},
                    KillCase{"InPlaceShorter", Route::InPlace, "xyz"},
                    KillCase{"InPlaceLonger", Route::InPlace, "a much longer text than before"}),
    [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// ---- A disk that fills up in the middle of the save ---------------------------------------------

struct FullDiskCase {
    const char* name;
    Route route;
    std::string other;
    int failWrite;       // which write meets the full disk
    std::size_t shortBy; // how many bytes of it still reach the disk
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDiskTest : public SaveFaultTest, public testing::WithParamInterface<FullDiskCase> {};

// A write comes back short and the next one with ENOSPC, as on a full disk: the save fails with
// the write error and the file holds its old bytes.
TEST_P(FullDiskTest, FailsWithTheWriteErrorAndKeepsTheOldBytes) {
    const FullDiskCase& c = GetParam();
    writeBytes(path_, kOld);
    if (c.route == Route::InPlace)
        refuseTemporaryFile();
    test::armFileFaults({folder_.path(), 0, c.failWrite, ENOSPC, c.shortBy});
    FakeControls controls;
    controls.choices = newChoices(c.other);
    EXPECT_THAT([&] { saveSettings(file_, controls); }, failsWithWriteError(path_));
    test::disarmFileFaults();
    EXPECT_EQ(readBytes(path_), kOld);
    EXPECT_THAT(leftOverTemporaries(folder_.path()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FullDiskTest,
    testing::Values(FullDiskCase{"ThroughTemporary", Route::ThroughTemporary, "xyz", 1, 40},
                    // Same length as the old text: nothing grows, the content write itself fails.
                    FullDiskCase{"InPlaceSameLength", Route::InPlace, "uvwxyz", 1, 3},
                    FullDiskCase{"InPlaceShorter", Route::InPlace, "xyz", 1, 5},
                    // Longer: the growth is written first and meets the full disk.
                    FullDiskCase{"InPlaceLongerAtTheGrowth", Route::InPlace,
                                 "a longer text than before", 1, 2},
                    FullDiskCase{"InPlaceLongerAtTheContent", Route::InPlace,
                                 "a longer text than before", 2, 7}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

// The real limit of the system rather than an injected error: the file may not grow at all.
TEST_F(SaveFaultTest, InPlaceRewriteOnAFullDiskLeavesTheOldBytes) {
    writeBytes(path_, kOld);
    refuseTemporaryFile();
    FakeControls controls;
    controls.choices = newChoices("a longer text than before");
    {
        const test::FileSizeLimit limit(kOld.size());
        ASSERT_TRUE(limit.holds());
        EXPECT_THAT([&] { saveSettings(file_, controls); }, failsWithWriteError(path_));
    }
    EXPECT_EQ(readBytes(path_), kOld);
}

// ---- Two copies saving at once
// --------------------------------------------------------------------

// Two running copies close at the same moment, again and again, while a third one starts again
// and again. Every start sees one whole state of the file, and the last save wins whole.
TEST_F(SaveFaultTest, TwoCopiesSavingAtOnceLeaveOneCopysChoicesWhole) {
    writeBytes(path_, kOld);
    Choices a = newChoices("AAAA");
    a.russianLower = true;
    a.passwordLength = "111";
    Choices b = newChoices("BB");
    b.digits = true;
    b.latinLower = false;
    b.passwordCount = "222";
    const std::string bytesA = savedOver(kOld, a);
    const std::string bytesB = savedOver(kOld, b);
    const Choices oldChoices = loaded(path_);

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto waitForGo = [&] {
        char start = 0;
        close(go[1]);
        if (read(go[0], &start, 1) != 1)
            _exit(4);
    };
    std::vector<pid_t> children;
    for (const Choices* mine : {&a, &b}) {
        const pid_t pid = fork();
        if (pid == 0) {
            waitForGo();
            try {
                for (int i = 0; i < 40; ++i)
                    save(*mine);
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    const pid_t reader = fork();
    if (reader == 0) {
        waitForGo();
        for (int i = 0; i < 200; ++i) {
            const Choices seen = loaded(path_);
            if (seen != oldChoices && seen != a && seen != b)
                _exit(5);
        }
        _exit(0);
    }
    children.push_back(reader);

    close(go[0]);
    ASSERT_EQ(write(go[1], "go!", 3), 3);
    close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(endedNormally(status))
            << "child " << child << " ended with " << status << " (5: a start saw a mix)";
    }
    const std::string bytes = readBytes(path_);
    EXPECT_TRUE(bytes == bytesA || bytes == bytesB) << bytes;
    EXPECT_THAT(leftOverTemporaries(folder_.path()), testing::IsEmpty());
}

} // namespace
} // namespace korvel
