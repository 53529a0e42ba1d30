// The built program, run as a script runs it.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#endif

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace korvel {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

struct Child {
    std::vector<std::string> args;
    fs::path program = KORVEL_CLI_PATH;
    fs::path output;            // a file for standard output; empty: a pipe read here
    fs::path error;             // a file for standard error; empty: a pipe read here
    bool closeError = false;    // standard error closed
    fs::path folder;            // the working folder; empty: this one
    bool ignoreSigpipe = false; // as some shells and services start their children
    bool closeAfterFirstLine = false;
    unsigned alarmSeconds = 0; // the child is killed by SIGALRM if it runs longer
    std::vector<std::pair<std::string, std::string>> environment; // set in the child
};

struct Ended {
    int wait = 0; // as waitpid reports it
    std::string out;
    std::string err;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

Ended runChild(const Child& c);

Ended runArgs(std::vector<std::string> args) {
    Child c;
    c.args = std::move(args);
    return runChild(c);
}

Ended runChild(const Child& c) {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe(out) != 0 || pipe(err) != 0)
        ADD_FAILURE() << "pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        if (!c.folder.empty() && chdir(c.folder.c_str()) != 0)
            _exit(90);
        for (const auto& [name, value] : c.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (c.output.empty()) {
            dup2(out[1], 1);
        } else {
            const int fd = open(c.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0)
                _exit(91);
            dup2(fd, 1);
        }
        if (c.error.empty()) {
            dup2(err[1], 2);
        } else {
            const int fd = open(c.error.c_str(), O_WRONLY);
            if (fd < 0)
                _exit(93);
            dup2(fd, 2);
        }
        for (const int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        if (c.closeError)
            close(2);
        std::signal(SIGPIPE, c.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (c.alarmSeconds > 0)
            alarm(c.alarmSeconds);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), c.program.string());
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(c.program.c_str(), argv.data());
        _exit(92);
    }
    close(out[1]);
    close(err[1]);
    Ended ended;
    if (c.closeAfterFirstLine) {
        char ch = 0;
        while (read(out[0], &ch, 1) == 1 && ch != '\n')
            ended.out.push_back(ch);
        close(out[0]);
    } else {
        ended.out = readAll(out[0]);
        close(out[0]);
    }
    ended.err = readAll(err[0]);
    close(err[0]);
    waitpid(pid, &ended.wait, 0);
    return ended;
}

int status(const Ended& e) {
    return WIFEXITED(e.wait) ? WEXITSTATUS(e.wait) : -1;
}

TEST(CliProcess, HelpEndsWithStatusZero) {
    const Ended e = runArgs({"--help"});
    EXPECT_EQ(status(e), 0);
    EXPECT_TRUE(e.out.starts_with("Использование: korvel-cli")) << e.out;
    EXPECT_EQ(e.err, "");
}

TEST(CliProcess, VersionEndsWithStatusZero) {
    const Ended e = runArgs({"--version"});
    EXPECT_EQ(status(e), 0);
    EXPECT_TRUE(e.out.starts_with("korvel-cli ")) << e.out;
    EXPECT_EQ(e.err, "");
}

TEST(CliProcess, WrongUseEndsWithStatusTwo) {
    const Ended e = runArgs({"--length", "abc"});
    EXPECT_EQ(status(e), 2);
    EXPECT_EQ(e.out, "");
    EXPECT_NE(e.err.find("--length: ожидается целое число"), std::string::npos) << e.err;
}

// Minimums that no password, or almost none, can meet are refused at once: drawing again until
// one passes would never end. Each run gets 20 seconds (a correct one takes milliseconds, also
// under the sanitizers) before SIGALRM ends it.
TEST(CliProcess, ImpossibleMinimumsEndAtOnceWithStatusTwo) {
    const std::vector<std::vector<std::string>> impossible{
        {"-dl", "-m", "d=100", "-m", "l=100", "-L", "150"},
        {"-dlurR", "-m", "d=50", "-L", "50", "-c", "1000000"},
        // 7 is a digit and an other symbol: 100 of the other symbols in 100 characters
        {"-d", "-o", "7@", "-m", "o=100", "-m", "d=1", "-L", "100"},
        // six groups, five with many, at the longest length the minimums allow
        {"-dlurR", "-o", "1aA\xD0\xB0\xD0\x90", "-m", "d=100", "-m", "l=100", "-m", "u=100", "-m",
         "r=100", "-m", "R=100", "-m", "o=100", "-L", "500"},
        {"-d", "-l", "-x", "0123456789", "-g"},
    };
    for (const std::vector<std::string>& args : impossible) {
        Child c;
        c.args = args;
        c.alarmSeconds = 20;
        const Ended e = runChild(c);
        EXPECT_EQ(status(e), 2) << args[2] << " wait " << e.wait;
        EXPECT_EQ(e.out, "");
        EXPECT_TRUE(e.err.starts_with("korvel-cli: ")) << e.err;
    }
}

// "korvel-cli | head -1": the reader goes away mid-stream. The program ends by SIGPIPE, as any
// command in a pipe does, without a word, also when it was started with the signal ignored
// and only sees its write fail.
TEST(CliProcess, AClosedPipeEndsItQuietlyBySigpipe) {
    for (const bool ignored : {false, true}) {
        Child c;
        c.args = {"--count", "100000000"};
        c.ignoreSigpipe = ignored;
        c.closeAfterFirstLine = true;
        const Ended e = runChild(c);
        EXPECT_EQ(e.out.size(), 5u) << e.out;
        EXPECT_TRUE(WIFSIGNALED(e.wait)) << "ignored " << ignored << " wait " << e.wait;
        EXPECT_EQ(WIFSIGNALED(e.wait) ? WTERMSIG(e.wait) : 0, SIGPIPE);
        EXPECT_EQ(e.err, "") << "ignored " << ignored;
    }
}

TEST(CliProcess, AFullDiskEndsWithStatusOneAndSaysSo) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Child c;
    c.args = {"--count", "1000"};
    c.output = "/dev/full";
    const Ended e = runChild(c);
    EXPECT_EQ(status(e), 1);
    EXPECT_EQ(e.err, "korvel-cli: не удалось записать пароли: нет места на устройстве\n");
}

// "korvel-cli --entropy 2>/dev/full": the strength line asked for and lost fails the run, as lost
// passwords do, and no passwords are made.
TEST(CliProcess, ALostStrengthLineEndsWithStatusOne) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const bool closed : {false, true}) {
        Child c;
        c.args = {"--entropy", "--count", "3"};
        c.error = closed ? fs::path() : fs::path("/dev/full");
        c.closeError = closed;
        const Ended e = runChild(c);
        EXPECT_EQ(status(e), 1) << (closed ? "closed" : "/dev/full");
        EXPECT_EQ(e.out, "") << (closed ? "closed" : "/dev/full");
    }
}

// A portable copy of the program under another name, started from another folder, still reads
// the Korvel.ini beside itself.
TEST(CliProcess, ABareSettingsOptionReadsKorvelIniBesideTheProgram) {
    const test::TempFolder programFolder;
    const test::TempFolder elsewhere;
    const fs::path copy = programFolder.path() / "passwords";
    fs::copy_file(KORVEL_CLI_PATH, copy);
    fs::copy_file(fs::path(KORVEL_CLI_PATH).parent_path() / "Korvel.portable",
                  programFolder.path() / "Korvel.portable");
    test::writeBytes(programFolder.path() / "Korvel.ini",
                     "[Option]\r\nCB_N=1\r\nCB_LS=0\r\nCB_S=1\r\nKSimv=8\r\nKStrok=3\r\n");
    test::writeBytes(elsewhere.path() / "Korvel.ini", "[Option]\r\nCB_S=1\r\nKStrok=7\r\n");

    Child c;
    c.args = {"--settings"};
    c.program = copy;
    c.folder = elsewhere.path();
    const Ended e = runChild(c);
    ASSERT_EQ(status(e), 0) << e.err;
    ASSERT_EQ(e.out.size(), 27u) << e.out;
    for (std::size_t at = 0; at < e.out.size(); at += 9) {
        EXPECT_EQ(e.out.substr(at, 8).find_first_not_of("0123456789"), std::string::npos) << e.out;
        EXPECT_EQ(e.out[at + 8], '\n');
    }
}

// An installed copy (no portable marker) reads the window's per-user file, not a Korvel.ini that
// lies beside it, though its folder could be written.
TEST(CliProcess, AnInstalledCopyReadsTheAccountsFile) {
    const test::TempFolder programFolder;
    const test::TempFolder config;
    const fs::path copy = programFolder.path() / "korvel-cli";
    fs::copy_file(KORVEL_CLI_PATH, copy);
    test::writeBytes(programFolder.path() / "Korvel.ini", "[Option]\r\nCB_S=1\r\nKStrok=7\r\n");
    fs::create_directory(config.path() / "Korvel");
    test::writeBytes(config.path() / "Korvel" / "Korvel.ini",
                     "[Option]\r\nCB_N=1\r\nCB_LS=0\r\nCB_S=1\r\nKSimv=4\r\nKStrok=2\r\n");

    Child c;
    c.args = {"--settings"};
    c.program = copy;
    c.environment = {{"XDG_CONFIG_HOME", config.path().string()}};
    const Ended e = runChild(c);
    ASSERT_EQ(status(e), 0) << e.err;
    EXPECT_EQ(e.out.size(), 10u) << e.out; // 2 passwords of 4 digits
    EXPECT_EQ(e.out.find_first_not_of("0123456789\n"), std::string::npos) << e.out;
}

#endif

} // namespace
} // namespace korvel
