// Both programs hold passwords in memory, so a crash must not write it into a core file, even for
// a user who allowed cores (ulimit -c unlimited), nor hand it to a crash collector. Each case
// crashes a child on purpose and looks for the core, next to a control child that shows this system
// writes one when nothing stops it. Linux only.

#include "generation/SecretMemory.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

struct CrashCase {
    const char* name;
    std::vector<std::string> program; // the program and its arguments; empty: the child itself
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

// In the child about to crash: cores as `ulimit -c unlimited` allows them, written into `folder`
// when core_pattern names a plain file.
void allowCoresIn(const fs::path& folder) {
    if (::chdir(folder.c_str()) != 0)
        _exit(90);
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
}

bool coreFileIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("core"))
            return true;
    }
    return false;
}

std::string corePattern() {
    std::ifstream in("/proc/sys/kernel/core_pattern");
    std::string pattern;
    std::getline(in, pattern);
    return pattern;
}

// The soft core size limit of a running process, as /proc shows it.
std::optional<std::string> coreLimitOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    const std::string name = "Max core file size";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(name)) {
            std::istringstream fields(line.substr(name.size()));
            std::string soft;
            fields >> soft;
            return soft;
        }
    }
    return std::nullopt;
}

// In the forked child: the program with its standard output on `out`, its errors nowhere and
// the window offscreen. Does not return.
[[noreturn]] void execProgram(std::vector<std::string> args, int out) {
    ::dup2(out, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(92);
}

// Waits until the child has exec'd: `started` is the read end of a pipe whose write end the
// exec closes.
void awaitExec(int started) {
    char none = 0;
    ssize_t got = 0;
    do {
        got = ::read(started, &none, 1); // nothing comes: the end of the pipe is the news
    } while (got < 0 && errno == EINTR);
    ::close(started);
}

// The child's wait status once it has crashed by SIGABRT in `folder`: a program is started and
// killed once it is running (its core limit reads 0, which it sets last; a program that never
// sets it is killed after half a minute), the child itself aborts, with cores turned off first
// when `turnOff`.
int crash(const CrashCase& c, const fs::path& folder, bool turnOff) {
    int out[2] = {-1, -1};
    int started[2] = {-1, -1}; // closed by the exec, so the parent knows the program runs
    if (::pipe(out) != 0 || ::pipe2(started, O_CLOEXEC) != 0)
        ADD_FAILURE() << "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(started[0]);
        allowCoresIn(folder);
        if (c.program.empty()) {
            if (turnOff)
                disableCoreDumps();
            std::abort();
        }
        // Standard output a pipe that is never read: korvel-cli stops on it, with passwords made.
        execProgram(c.program, out[1]);
    }
    ::close(out[1]);
    ::close(started[1]);
    awaitExec(started[0]);
    if (!c.program.empty()) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (coreLimitOf(pid) != "0" && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, SIGABRT);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    return status;
}

class CoreDumpTest : public testing::TestWithParam<CrashCase> {};

TEST_P(CoreDumpTest, ACrashLeavesNoCore) {
    const std::string pattern = corePattern();
    if (pattern.starts_with("|"))
        GTEST_SKIP() << "cores are piped away to " << pattern;
    {
        const TempFolder control;
        const int status = crash(CrashCase{"control", {}}, control.path(), false);
        if (!WIFSIGNALED(status) || !WCOREDUMP(status))
            GTEST_SKIP() << "this system writes no core even for a child that allows it "
                            "(core_pattern "
                         << pattern << ", or the hard limit)";
    }

    const TempFolder folder;
    const int status = crash(GetParam(), folder.path(), true);
    ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status)) << "the kernel reports a core dumped";
    EXPECT_FALSE(coreFileIn(folder.path()));
}

// A crash collector that core_pattern pipes to takes the dump whatever the core size limit says,
// so each program must also make itself non-dumpable at start. The kernel shows that flag in
// the owner of the process's /proc entries: root for a process that is not dumpable, else its
// own user. A program is started as another user than root (nobody, when the test runs as root)
// and looked at once it has turned cores off (its limit reads 0, which it sets last).
class DumpableTest : public testing::TestWithParam<CrashCase> {};

TEST_P(DumpableTest, ARunningProgramIsNotDumpable) {
    const CrashCase& c = GetParam();
    if (c.program.empty())
        GTEST_SKIP() << "the programs only";
    // The program's limit of 0 tells that it has turned cores off only when it started higher.
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    if (core.rlim_max == 0)
        GTEST_SKIP() << "the hard core size limit is 0: the start of the program cannot be seen";
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    int out[2] = {-1, -1};
    int started[2] = {-1, -1}; // closed by the exec, so the parent knows the program runs
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(started[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            _exit(91);
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        execProgram(c.program, out[1]);
    }
    ::close(out[1]);
    ::close(started[1]);
    awaitExec(started[0]);
    // An entry inside the process's folder: the folder itself may keep the owner it was first
    // seen with. Looked at until the program has turned cores off and its entries belong to root,
    // or the time is up: a sanitizer's runtime may set the limit to 0 before the program runs.
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool ended = false;
    bool seen = false;
    struct stat entry {};
    while (std::chrono::steady_clock::now() < giveUp) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        seen = ::stat(statusPath.c_str(), &entry) == 0;
        if (seen && coreLimitOf(pid) == "0" && entry.st_uid == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seen = seen && !ended;
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    ASSERT_TRUE(seen) << "the program ended before it could be looked at, wait status " << status;
    EXPECT_EQ(entry.st_uid, 0u) << "the process is dumpable: its /proc entries belong to "
                                << entry.st_uid;
}

std::vector<CrashCase> cases() {
    std::vector<CrashCase> cases{
        {"after_turning_them_off", {}},
        {"korvel_cli", {KORVEL_CLI_PATH, "--count", "1000000000"}},
    };
#ifdef KORVEL_GUI_PATH
    cases.push_back({"korvel", {KORVEL_GUI_PATH}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, CoreDumpTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Programs, DumpableTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace korvel
