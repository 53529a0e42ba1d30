// How fast the secure source fills the largest batches, and how much memory they take, beside
// the bare cost of asking the kernel for one random byte per character.

#include "generation/CharacterPool.h"
#include "generation/PasswordBatch.h"
#include "generation/SecureRandom.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/random.h>

#include <fstream>
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double medianMs;
    double bestMs;
};

Timing measure(int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// The kernel's generator filling one byte per character: the least any secure batch could cost
// if it asked the kernel for all its randomness.
void kernelFill(std::vector<unsigned char>& buffer) {
#if defined(__linux__)
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = getrandom(buffer.data() + done, buffer.size() - done, 0);
        if (got > 0)
            done += static_cast<std::size_t>(got);
    }
#else
    randombytes_buf(buffer.data(), buffer.size());
#endif
}

const char* kernelName() {
#if defined(__linux__)
    return "getrandom()";
#else
    return "randombytes_buf()";
#endif
}

#if defined(__linux__)
// Kilobytes from /proc/self/status ("VmHWM" is the peak resident size, "VmRSS" the current).
std::optional<long> statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t len = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::stol(line.substr(len + 1));
    }
    return std::nullopt;
}

// Starts the peak over from the current resident size.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
#endif

korvel::Options allGroups(std::int32_t kstrok, std::int32_t ksimv) {
    korvel::Options options;
    options.groups.fill(true);
    options.passwordCount = kstrok;
    options.passwordLength = ksimv;
    return options;
}

double mb(double bytes) {
    return bytes / 1e6;
}

} // namespace

int main() {
    const auto start = Clock::now();
    korvel::SecureRandom source;
    const korvel::Options small = allGroups(1024, 1024);
    const korvel::Options large = allGroups(9999, 9999);
    const std::string pool = korvel::buildPool(small);
    unsigned checksum = 0; // keeps the work from being optimised away

    std::printf("Pool: %zu characters (digits, a-z, A-Z, Russian lower and upper case)\n\n",
                pool.size());

    // Memory first, while the process is still small: the peak resident size during one
    // 9999 x 9999 batch, less what the process held before it.
    const double largeChars = 9999.0 * 9999.0;
    const double largeBytes = largeChars + 2.0 * 9998.0;
#if defined(__linux__)
    {
        const bool reset = resetPeak();
        const long before = statusKb("VmRSS").value_or(0);
        std::string text = korvel::generateBatch(large, pool, source);
        checksum += static_cast<unsigned char>(text[text.size() / 2]);
        const long peak = statusKb("VmHWM").value_or(0);
        const double extra = (peak - before) * 1024.0;
        std::printf("9999 x 9999 batch, peak memory: %.1f MB above the %.1f MB the process held "
                    "before%s\n",
                    mb(extra), mb(before * 1024.0),
                    reset ? "" : " (peak could not be reset: figure includes earlier work)");
        std::printf("  output text %.1f MB; peak / output = %.3f   (goal <= 1.5)\n\n",
                    mb(largeBytes), extra / largeBytes);
    }
#else
    std::printf("Peak memory: measured on Linux only.\n\n");
#endif

    std::vector<unsigned char> kernelSmall(1024 * 1024);
    const Timing limitSmall = measure(50, [&] {
        kernelFill(kernelSmall);
        checksum += kernelSmall[7];
    });
    const Timing batchSmall = measure(50, [&] {
        const std::string text = korvel::generateBatch(small, pool, source);
        checksum += static_cast<unsigned char>(text[7]);
    });
    const Timing batchLarge = measure(5, [&] {
        const std::string text = korvel::generateBatch(large, pool, source);
        checksum += static_cast<unsigned char>(text[7]);
    });
    Timing limitLarge{};
    {
        std::vector<unsigned char> kernelLarge(static_cast<std::size_t>(largeChars));
        limitLarge = measure(3, [&] {
            kernelFill(kernelLarge);
            checksum += kernelLarge[7];
        });
    }

    const double smallChars = 1024.0 * 1024.0;
    std::printf("Kernel limit, %s filling one byte per character (median, best):\n", kernelName());
    std::printf("  1 MiB:        %8.2f ms  %8.2f ms   %.2f GB/s\n", limitSmall.medianMs,
                limitSmall.bestMs, smallChars / limitSmall.medianMs / 1e6);
    std::printf("  %.0f B: %8.2f ms  %8.2f ms   %.2f GB/s\n\n", largeChars, limitLarge.medianMs,
                limitLarge.bestMs, largeChars / limitLarge.medianMs / 1e6);

    std::printf("Secure source batches (median, best, characters per second, median / limit):\n");
    std::printf("  1024 x 1024:  %8.2f ms  %8.2f ms   %6.0f M/s   %.2f x limit   (goal <= 1.5 x)\n",
                batchSmall.medianMs, batchSmall.bestMs, smallChars / batchSmall.medianMs / 1e3,
                batchSmall.medianMs / limitSmall.medianMs);
    std::printf(
        "  9999 x 9999:  %8.2f ms  %8.2f ms   %6.0f M/s   %.2f x limit   (goal <= 1000 ms)\n",
        batchLarge.medianMs, batchLarge.bestMs, largeChars / batchLarge.medianMs / 1e3,
        batchLarge.medianMs / limitLarge.medianMs);

    std::printf("\nWhole run %.1f s (checksum %u)\n",
                std::chrono::duration<double>(Clock::now() - start).count(), checksum);
    return 0;
}
