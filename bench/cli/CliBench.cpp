// korvel-cli as a script uses it, beside what it is meant to beat and what bounds it: pwgen -s,
// the kernel filling the same number of bytes, and the password core's own time in-process.

#include "generation/CharacterPool.h"
#include "generation/PasswordBatch.h"
#include "generation/SecureRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h> // environ: C++ compilers on Linux define _GNU_SOURCE
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double medianMs = 0;
    double bestMs = 0;
};

Timing Measure(int runs, const std::function<double()>& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i)
        ms.push_back(work());
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

korvel::Options Pool(bool russian, std::int32_t length, std::int32_t count) {
    korvel::Options options;
    options.groups = {true, true, true, russian, russian};
    options.passwordLength = length;
    options.passwordCount = count;
    return options;
}

#if defined(__linux__)

struct ChildRun {
    double ms = 0;
    long peakKb = 0; // the child's peak resident size
    bool ok = false;
};

// Runs the program with standard output on /dev/null: the time from start to end as the caller
// sees it, and the child's own peak memory.
ChildRun RunToNull(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.ms = Since(start);
        run.peakKb = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

Timing MeasureChild(int runs, const std::string& program, const std::vector<std::string>& args) {
    return Measure(runs, [&] {
        const ChildRun run = RunToNull(program, args);
        if (!run.ok) {
            std::fprintf(stderr, "%s failed\n", program.c_str());
            std::exit(1);
        }
        return run.ms;
    });
}

Timing MeasureKernel(int runs, std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    return Measure(runs, [&] {
        const auto start = Clock::now();
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t got = getrandom(buffer.data() + done, buffer.size() - done, 0);
            if (got > 0)
                done += static_cast<std::size_t>(got);
        }
        return Since(start);
    });
}

std::string FindInPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(at, end - at)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        at = end + 1;
    }
    return {};
}

Timing MeasureCore(int runs, const korvel::Options& options, korvel::SecureRandom& source,
                   unsigned& checksum) {
    const std::string pool = korvel::BuildPool(options);
    return Measure(runs, [&] {
        const auto start = Clock::now();
        const std::string text = korvel::GenerateBatch(options, pool, source);
        checksum += static_cast<unsigned char>(text[7]);
        return Since(start);
    });
}

void Size(int side, int runs, int pwgenRuns, const std::string& pwgen, Timing startup,
          korvel::SecureRandom& source, unsigned& checksum) {
    const std::string n = std::to_string(side);
    const auto chars = static_cast<double>(side) * side;
    std::printf("%d x %d (%.0f characters):\n", side, side, chars);

    const Timing kernel = MeasureKernel(runs, static_cast<std::size_t>(chars));
    std::printf("  getrandom() of the same byte count  %9.2f ms  (best %.2f)\n", kernel.medianMs,
                kernel.bestMs);

    const Timing latinCore = MeasureCore(runs, Pool(false, side, side), source, checksum);
    const Timing latin = MeasureChild(runs, KORVEL_CLI_PATH, {"-dlu", "-L", n, "-c", n});
    std::printf("  core in-process, 62 characters      %9.2f ms  (best %.2f)\n", latinCore.medianMs,
                latinCore.bestMs);
    std::printf("  korvel-cli -dlu                     %9.2f ms  (best %.2f)\n", latin.medianMs,
                latin.bestMs);

    const Timing allCore = MeasureCore(runs, Pool(true, side, side), source, checksum);
    const Timing all = MeasureChild(runs, KORVEL_CLI_PATH, {"-dlurR", "-L", n, "-c", n});
    const Timing all1251 =
        MeasureChild(runs, KORVEL_CLI_PATH, {"-dlurR", "-e", "cp1251", "-L", n, "-c", n});
    std::printf("  core in-process, 126 characters     %9.2f ms  (best %.2f)\n", allCore.medianMs,
                allCore.bestMs);
    std::printf("  korvel-cli -dlurR (UTF-8)           %9.2f ms  (best %.2f)\n", all.medianMs,
                all.bestMs);
    std::printf("  korvel-cli -dlurR -e cp1251         %9.2f ms  (best %.2f)\n", all1251.medianMs,
                all1251.bestMs);

    Timing peer{};
    if (!pwgen.empty()) {
        peer = MeasureChild(pwgenRuns, pwgen, {"-s", "-1", n, n});
        std::printf("  pwgen -s -1 (62 characters)         %9.2f ms  (best %.2f, %d run%s)\n",
                    peer.medianMs, peer.bestMs, pwgenRuns, pwgenRuns == 1 ? "" : "s");
    }

    std::printf("  ratios (medians):\n");
    if (!pwgen.empty())
        std::printf("    pwgen -s / korvel-cli -dlu          %8.1f x   (goal >= 100 x)\n",
                    peer.medianMs / latin.medianMs);
    std::printf("    korvel-cli -dlu / core              %8.2f x   (goal <= 1.5 x)\n",
                latin.medianMs / latinCore.medianMs);
    std::printf("      less the start-up of %.2f ms      %8.2f x\n", startup.medianMs,
                (latin.medianMs - startup.medianMs) / latinCore.medianMs);
    std::printf("    korvel-cli -dlurR / core            %8.2f x   (goal <= 1.5 x)\n",
                all.medianMs / allCore.medianMs);
    std::printf("      less the start-up                 %8.2f x\n",
                (all.medianMs - startup.medianMs) / allCore.medianMs);
    std::printf("    korvel-cli -dlurR -e cp1251 / core  %8.2f x\n",
                all1251.medianMs / allCore.medianMs);
    std::printf("    korvel-cli -dlu / getrandom()       %8.2f x\n\n",
                latin.medianMs / kernel.medianMs);
}

void Stream(const std::vector<std::string>& args, const char* what) {
    const ChildRun run = RunToNull(KORVEL_CLI_PATH, args);
    std::printf("  %-44s %8.0f ms  peak %5.1f MB%s\n", what, run.ms,
                static_cast<double>(run.peakKb) / 1024.0, run.ok ? "" : "  FAILED");
}

#endif

} // namespace

int main() {
#if defined(__linux__)
    const auto start = Clock::now();
    korvel::SecureRandom source;
    unsigned checksum = 0;
    const std::string pwgen = FindInPath("pwgen");
    std::printf("korvel-cli: %s\npwgen: %s\n", KORVEL_CLI_PATH,
                pwgen.empty() ? "not found (scripts/deps.sh test installs it)" : pwgen.c_str());
    std::printf("Every program writes to /dev/null; times are start to end as the caller sees "
                "them.\n\n");

    // First, while this process is small: a child started by posix_spawn shares this process's
    // memory until its exec, and the kernel counts that size into the child's peak.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf(
        "10^9 characters in one stream (peak memory: the child's getrusage ru_maxrss, "
        "which\ncannot be below this benchmark's own %.1f MB at the start; goal < 16 MB):\n",
        static_cast<double>(self.ru_maxrss) / 1024.0);
    Stream({"-d", "-L", "1", "-c", "1"}, "1 password of 1 character, for comparison");
    Stream({"-dlu", "-L", "10", "-c", "100000000"}, "-dlu, 10^8 passwords of 10");
    Stream({"-dlurR", "-L", "1000", "-c", "1000000"}, "-dlurR (UTF-8), 10^6 passwords of 1000");
    Stream({"-dlurR", "-L", "1000000", "-c", "1000"}, "-dlurR (UTF-8), 1000 passwords of 10^6");
    Stream({"-dr", "-g", "-L", "8", "-c", "125000000"}, "-dr --every-group, 1.25*10^8 of 8");
    std::printf("\n");

    const Timing startup = MeasureChild(41, KORVEL_CLI_PATH, {"-d", "-L", "1", "-c", "1"});
    const std::string doNothing = FindInPath("true");
    const Timing floor = MeasureChild(41, doNothing, {});
    std::printf("Start-up and end of korvel-cli with one character: %.2f ms (best %.2f)\n",
                startup.medianMs, startup.bestMs);
    std::printf("  the same for %s, a program that does nothing: %.2f ms (best %.2f)\n\n",
                doNothing.c_str(), floor.medianMs, floor.bestMs);

    Size(1024, 41, 5, pwgen, startup, source, checksum);
    Size(9999, 5, 1, pwgen, startup, source, checksum);

    std::printf("\nWhole run %.1f s (checksum %u)\n", Since(start) / 1000, checksum);
#else
    std::printf("This benchmark runs on Linux only.\n");
#endif
    return 0;
}
