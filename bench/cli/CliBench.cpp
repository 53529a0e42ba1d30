// korvel-cli as a script uses it, beside what it is meant to beat and what bounds it: pwgen -s,
// the key stream it draws from and the kernel filling the same number of bytes, and the
// password core's own time in-process; then what --exclude, --no-similar and --min cost beside
// the plain batch. `bench_cli limit` and `bench_cli options` run those parts alone.

#include "cli/CommandLine.h"
#include "cli/PasswordPlan.h"
#include "generation/CharacterPool.h"
#include "generation/CharacterSelection.h"
#include "generation/PasswordBatch.h"
#include "generation/SecureRandom.h"
#include "policy/CharacterGroups.h"
#include "policy/GroupMinimums.h"
#include "policy/OutputSink.h"
#include "policy/PasswordStream.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

Timing measure(int runs, const std::function<double()>& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i)
        ms.push_back(work());
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

korvel::Options pool(bool russian, std::int32_t length, std::int32_t count) {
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
ChildRun runToNull(const std::string& program, const std::vector<std::string>& args) {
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
        run.ms = since(start);
        run.peakKb = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

Timing measureChild(int runs, const std::string& program, const std::vector<std::string>& args) {
    return measure(runs, [&] {
        const ChildRun run = runToNull(program, args);
        if (!run.ok) {
            std::fprintf(stderr, "%s failed\n", program.c_str());
            std::exit(1);
        }
        return run.ms;
    });
}

Timing measureKernel(int runs, std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    return measure(runs, [&] {
        const auto start = Clock::now();
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t got = getrandom(buffer.data() + done, buffer.size() - done, 0);
            if (got > 0)
                done += static_cast<std::size_t>(got);
        }
        return since(start);
    });
}

std::string findInPath(const char* name) {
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

Timing measureCore(int runs, const korvel::Options& options, korvel::SecureRandom& source,
                   unsigned& checksum) {
    const std::string pool = korvel::buildPool(options);
    return measure(runs, [&] {
        const auto start = Clock::now();
        const std::string text = korvel::generateBatch(options, pool, source);
        checksum += static_cast<unsigned char>(text[7]);
        return since(start);
    });
}

void size(int side, int runs, int pwgenRuns, const std::string& pwgen, Timing startup,
          korvel::SecureRandom& source, unsigned& checksum) {
    const std::string n = std::to_string(side);
    const auto chars = static_cast<double>(side) * side;
    std::printf("%d x %d (%.0f characters):\n", side, side, chars);

    const Timing kernel = measureKernel(runs, static_cast<std::size_t>(chars));
    std::printf("  getrandom() of the same byte count  %9.2f ms  (best %.2f)\n", kernel.medianMs,
                kernel.bestMs);

    const Timing latinCore = measureCore(runs, pool(false, side, side), source, checksum);
    const Timing latin = measureChild(runs, KORVEL_CLI_PATH, {"-dlu", "-L", n, "-c", n});
    std::printf("  core in-process, 62 characters      %9.2f ms  (best %.2f)\n", latinCore.medianMs,
                latinCore.bestMs);
    std::printf("  korvel-cli -dlu                     %9.2f ms  (best %.2f)\n", latin.medianMs,
                latin.bestMs);

    const Timing allCore = measureCore(runs, pool(true, side, side), source, checksum);
    const Timing all = measureChild(runs, KORVEL_CLI_PATH, {"-dlurR", "-L", n, "-c", n});
    const Timing all1251 =
        measureChild(runs, KORVEL_CLI_PATH, {"-dlurR", "-e", "cp1251", "-L", n, "-c", n});
    std::printf("  core in-process, 126 characters     %9.2f ms  (best %.2f)\n", allCore.medianMs,
                allCore.bestMs);
    std::printf("  korvel-cli -dlurR (UTF-8)           %9.2f ms  (best %.2f)\n", all.medianMs,
                all.bestMs);
    std::printf("  korvel-cli -dlurR -e cp1251         %9.2f ms  (best %.2f)\n", all1251.medianMs,
                all1251.bestMs);

    Timing peer{};
    if (!pwgen.empty()) {
        peer = measureChild(pwgenRuns, pwgen, {"-s", "-1", n, n});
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The largest batch against what bounds it: the key stream it is drawn from, written alone, and
// the UTF-8 batch of both Russian groups against the Latin one, character for character (both
// have 9999 x 9999). The programs take turns run by run, so that a busy moment of the machine
// falls on all of them alike, and each ratio is the median of the runs' own ratios.
void limit(int runs) {
    constexpr std::uint64_t kSide = 9999;
    const std::string n = std::to_string(kSide);
    const std::string bytes = std::to_string(kSide * (kSide + 1)); // -dlu: 9999 and LF a line
    const std::vector<std::string> latinArgs{"-dlu", "-L", n, "-c", n};
    const std::vector<std::string> russianArgs{"-dlurR", "-L", n, "-c", n};
    const std::vector<std::string> cp1251Args{"-dlurR", "-e", "cp1251", "-L", n, "-c", n};
    std::vector<double> stream, latin, russian, cp1251;
    std::vector<double> latinToStream, russianToLatin, cp1251ToLatin;
    const auto once = [](const std::string& program, const std::vector<std::string>& args) {
        const ChildRun run = runToNull(program, args);
        if (!run.ok) {
            std::fprintf(stderr, "%s failed\n", program.c_str());
            std::exit(1);
        }
        return run.ms;
    };
    for (int run = -1; run < runs; ++run) { // the first round only warms the caches
        const double s = once(KORVEL_KEYSTREAM_PATH, {bytes});
        const double l = once(KORVEL_CLI_PATH, latinArgs);
        const double r = once(KORVEL_CLI_PATH, russianArgs);
        const double c = once(KORVEL_CLI_PATH, cp1251Args);
        if (run < 0)
            continue;
        stream.push_back(s);
        latin.push_back(l);
        russian.push_back(r);
        cp1251.push_back(c);
        latinToStream.push_back(l / s);
        russianToLatin.push_back(r / l);
        cp1251ToLatin.push_back(c / l);
    }
    std::printf("9999 x 9999 at the limit (medians of %d runs taken in turn; korvel-cli selects on "
                "the %s path here):\n",
                runs, korvel::selectionPathName(korvel::fastestSelectionPath()));
    std::printf("  key stream alone, %s bytes (bench_keystream) %8.2f ms\n", bytes.c_str(),
                median(stream));
    std::printf("  korvel-cli -dlu                                   %8.2f ms\n", median(latin));
    std::printf("  korvel-cli -dlurR (UTF-8)                         %8.2f ms\n", median(russian));
    std::printf("  korvel-cli -dlurR -e cp1251                       %8.2f ms\n", median(cp1251));
    std::printf("  korvel-cli -dlu / key stream                      %8.2f x   (goal <= 1.35 x)\n",
                median(latinToStream));
    std::printf("  -dlurR UTF-8 / -dlu, per character                %8.2f x   (goal <= 1.25 x)\n",
                median(russianToLatin));
    std::printf("  -dlurR cp1251 / -dlu, per character               %8.2f x\n\n",
                median(cp1251ToLatin));
}

// Drops what it is given, as /dev/null does.
class NullSink : public korvel::OutputSink {
public:
    korvel::WriteResult write(std::string_view bytes) override {
        written += bytes.size();
        return {};
    }
    std::uint64_t written = 0;
};

// The same in-process, for every selection path this processor runs: korvel-cli's stream of
// 9999 x 9999 into a sink that drops it, against the key stream alone filling as many bytes in
// the source's own stretches of 16 KiB, and the UTF-8 Russian batch against the Latin one.
void paths(int runs) {
    constexpr std::uint64_t kSide = 9999;
    korvel::StreamShape shape;
    shape.count = kSide;
    shape.length = kSide;
    const korvel::Options latin = pool(false, 0, 0);
    const korvel::Options russian = pool(true, 0, 0);
    const std::string latinPool = korvel::buildPool(latin);
    const std::string russianPool = korvel::buildPool(russian);
    // No minimums: every drawn password is kept.
    const korvel::CharacterGroups latinGroups(latin);
    const korvel::GroupMinimums none(latinGroups, std::vector<std::uint32_t>(latinGroups.count()));

    std::array<unsigned char, crypto_stream_chacha20_KEYBYTES> key{};
    randombytes_buf(key.data(), key.size());
    std::vector<unsigned char> stretch(std::size_t{16} * 1024);
    const auto keyStream = [&] {
        const auto start = Clock::now();
        std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES> nonce{};
        for (std::uint64_t done = 0; done < kSide * (kSide + 1); done += stretch.size()) {
            ++nonce[0];
            crypto_stream_chacha20(stretch.data(), stretch.size(), nonce.data(), key.data());
        }
        return since(start);
    };

    std::printf("In-process, 9999 x 9999 into a sink that drops it (medians of %d runs taken in "
                "turn):\n",
                runs);
    std::printf("  %-8s %10s %14s %12s %18s\n", "path", "-dlu ms", "/ key stream", "-dlurR ms",
                "UTF-8 / -dlu, per character");
    for (const korvel::SelectionPath path :
         {korvel::SelectionPath::Scalar, korvel::SelectionPath::Avx2,
          korvel::SelectionPath::Avx512}) {
        if (!korvel::supports(path)) {
            std::printf("  %-8s (not on this processor)\n", korvel::selectionPathName(path));
            continue;
        }
        korvel::SecureRandom source(path);
        const auto stream = [&](const std::string& pool) {
            korvel::PasswordStream passwords(pool, none, shape);
            NullSink sink;
            const auto start = Clock::now();
            passwords.run(source, sink);
            return since(start);
        };
        std::vector<double> latinMs, russianMs, toStream, perCharacter;
        for (int run = -1; run < runs; ++run) {
            const double k = keyStream();
            const double l = stream(latinPool);
            const double r = stream(russianPool);
            if (run < 0)
                continue;
            latinMs.push_back(l);
            russianMs.push_back(r);
            toStream.push_back(l / k);
            perCharacter.push_back(r / l);
        }
        std::printf("  %-8s %10.2f %12.2f x %12.2f %16.2f x\n", korvel::selectionPathName(path),
                    median(latinMs), median(toStream), median(russianMs), median(perCharacter));
    }
    std::printf("\n");
}

void stream(const std::vector<std::string>& args, const char* what) {
    const ChildRun run = runToNull(KORVEL_CLI_PATH, args);
    std::printf("  %-44s %8.0f ms  peak %5.1f MB%s\n", what, run.ms,
                static_cast<double>(run.peakKb) / 1024.0, run.ok ? "" : "  FAILED");
}

// The share of drawn passwords that korvel-cli keeps for these options, as it works it out.
double acceptedShare(const std::vector<std::string>& args) {
    const korvel::CliRequest request = korvel::parseCommandLine(args);
    korvel::Options options;
    options.groups = request.groups;
    options.useOther = request.other.has_value();
    options.otherSymbols = request.other.value_or(std::string());
    const korvel::PasswordPlan plan(request, options);
    return static_cast<double>(plan.law().accepted);
}

struct Case {
    const char* what;
    std::vector<std::string> args; // the shape's length and count come after
    std::vector<double> ms{};
};

// --exclude, --no-similar and --min against the plain batch, for long and for short passwords.
// The runs go round the cases in turn, so a change in the machine's load falls on all alike.
// A pool shrunk by exclusions draws a little more: a random byte is redrawn 256 mod n times in
// 256 for n characters (8 for 62, 20 for 59, 26 for 46), so each is also set beside a plain
// --other pool of the same size. --min redraws whole passwords; "per password drawn" takes
// that out by the share of drawn passwords kept, which korvel-cli itself works out.
void optionCosts(int runs) {
    const std::string other59 = "0123456789abcdefghijklmnopqrstuvwABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string other46 = other59.substr(0, 46);
    struct Shape {
        const char* name;
        std::string length;
        std::string count;
    };
    for (const Shape& shape :
         {Shape{"9999 x 9999", "9999", "9999"}, Shape{"6250000 x 16", "16", "6250000"}}) {
        std::vector<Case> cases{
            {"-dlu (the plain batch, 62)", {"-dlu"}},
            {"-dlu -x xyz (59)", {"-dlu", "-x", "xyz"}},
            {"-dlu -B (46)", {"-dlu", "-B"}},
            {"-dlu -m d=2 -m u=2", {"-dlu", "-m", "d=2", "-m", "u=2"}},
            {"-dlu -g -m d=3", {"-dlu", "-g", "-m", "d=3"}},
            {"-o <59 characters>", {"-o", other59}},
            {"-o <46 characters>", {"-o", other46}},
        };
        for (Case& c : cases)
            c.args.insert(c.args.end(), {"-L", shape.length, "-c", shape.count});
        for (int run = 0; run < runs; ++run) {
            for (Case& c : cases) {
                const ChildRun child = runToNull(KORVEL_CLI_PATH, c.args);
                if (!child.ok) {
                    std::fprintf(stderr, "korvel-cli %s failed\n", c.what);
                    std::exit(1);
                }
                c.ms.push_back(child.ms);
            }
        }
        const auto median = [](std::vector<double> ms) {
            std::sort(ms.begin(), ms.end());
            return ms[ms.size() / 2];
        };
        const auto best = [](const std::vector<double>& ms) {
            return *std::min_element(ms.begin(), ms.end());
        };
        const double plain = median(cases[0].ms);
        const double plainBest = best(cases[0].ms);
        std::printf("%s, medians (bests) of %d runs taken in turn; goal: each <= 1.1 x the plain "
                    "batch, --min per password drawn:\n",
                    shape.name, runs);
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            const double kept = acceptedShare(args);
            const double m = median(c.ms);
            std::printf("  %-28s %8.1f ms (%7.1f)  %5.2f x (%4.2f)", c.what, m, best(c.ms),
                        m / plain, best(c.ms) / plainBest);
            if (kept < 1)
                std::printf("  kept %.4f, per password drawn %4.2f x (%4.2f)", kept,
                            m * kept / plain, best(c.ms) * kept / plainBest);
            std::printf("\n");
        }
        const auto sameSize = [&](std::size_t shrunk, std::size_t reference) {
            std::printf("    %s / %s: %.2f x (%.2f)\n", cases[shrunk].what, cases[reference].what,
                        median(cases[shrunk].ms) / median(cases[reference].ms),
                        best(cases[shrunk].ms) / best(cases[reference].ms));
        };
        std::printf("  beside a plain pool of the same size:\n");
        sameSize(1, 5);
        sameSize(2, 6);
        std::printf("\n");
    }
}

#endif

} // namespace

// bench_cli [limit | options]: everything, or only the figures against the key stream and per
// path, or only the options' costs.
int main(int argc, char** argv) {
#if defined(__linux__)
    const auto start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "limit") == 0) {
        limit(7);
        paths(5);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "options") == 0) {
        optionCosts(15);
        std::printf("Whole run %.1f s\n", since(start) / 1000);
        return 0;
    }
    korvel::SecureRandom source;
    unsigned checksum = 0;
    const std::string pwgen = findInPath("pwgen");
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
    stream({"-d", "-L", "1", "-c", "1"}, "1 password of 1 character, for comparison");
    stream({"-dlu", "-L", "10", "-c", "100000000"}, "-dlu, 10^8 passwords of 10");
    stream({"-dlurR", "-L", "1000", "-c", "1000000"}, "-dlurR (UTF-8), 10^6 passwords of 1000");
    stream({"-dlurR", "-L", "1000000", "-c", "1000"}, "-dlurR (UTF-8), 1000 passwords of 10^6");
    stream({"-dr", "-g", "-L", "8", "-c", "125000000"}, "-dr --every-group, 1.25*10^8 of 8");
    std::printf("\n");

    limit(5);
    paths(5);

    const Timing startup = measureChild(41, KORVEL_CLI_PATH, {"-d", "-L", "1", "-c", "1"});
    const std::string doNothing = findInPath("true");
    const Timing floor = measureChild(41, doNothing, {});
    std::printf("Start-up and end of korvel-cli with one character: %.2f ms (best %.2f)\n",
                startup.medianMs, startup.bestMs);
    std::printf("  the same for %s, a program that does nothing: %.2f ms (best %.2f)\n\n",
                doNothing.c_str(), floor.medianMs, floor.bestMs);

    size(1024, 41, 5, pwgen, startup, source, checksum);
    size(9999, 5, 1, pwgen, startup, source, checksum);
    optionCosts(9);

    std::printf("\nWhole run %.1f s (checksum %u)\n", since(start) / 1000, checksum);
#else
    (void)argc;
    (void)argv;
    std::printf("This benchmark runs on Linux only.\n");
#endif
    return 0;
}
