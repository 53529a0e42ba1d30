/*
 * Estimates the peak memory a batch of passwords costs, how much memory the process may still
 * take, and the message shown when the first exceeds the second. memoryLeftToTake keeps the least
 * of every limit it can read through keepLeast, so an unreadable source simply drops out. On
 * Linux, procKilobytes and numberIn parse /proc and cgroup files, and give nothing on a missing
 * file or a value that is not a number.
 */
#include "ui/mainwindow/BatchMemory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvel {

namespace {

constexpr std::uint64_t kBytesPerCharacter = 6;
constexpr std::uint64_t kBytesPerLine = 200;
// The cap on the extra room for going on: 32 << 20 bytes, 32 MiB.
constexpr std::uint64_t kRoomToGoOn = 32u << 20;

// An empty optional takes the first candidate; after that only a smaller value replaces it.
void keepLeast(std::optional<std::uint64_t>& least, std::uint64_t candidate) {
    least = least ? std::min(*least, candidate) : candidate;
}

#ifndef _WIN32

// A "Name: number kB" line of a /proc file, in bytes.
std::optional<std::uint64_t> procKilobytes(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 tests that the line starts with the name and a colon, so a line that
        // merely contains the name elsewhere does not match.
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream value(line.substr(name.size() + 1));
            std::uint64_t kb = 0;
            // A value that does not parse leaves the loop reading on to the next matching line.
            if (value >> kb)
                return kb * 1024;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> numberIn(const std::string& file) {
    std::ifstream in(file);
    std::uint64_t value = 0;
    if (in >> value)
        return value;
    return std::nullopt; // missing, or "max"
}

// What the control group of the process (cgroup v2, or v1's memory controller) still allows.
std::optional<std::uint64_t> controlGroupLeft() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        // Each line reads hierarchy-id:controllers:path; a cgroup v2 line has an empty controller
        // list.
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        std::optional<std::uint64_t> limit, used;
        if (controllers.empty()) {
            limit = numberIn("/sys/fs/cgroup" + path + "/memory.max");
            used = numberIn("/sys/fs/cgroup" + path + "/memory.current");
        } else if (controllers == "memory") {
            limit = numberIn("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes");
            used = numberIn("/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes");
        }
        // A limit of 2^60 or more counts as no limit; usage above the limit gives zero left
        // instead of wrapping round.
        if (limit && used && *limit < (std::uint64_t{1} << 60))
            return *limit > *used ? *limit - *used : 0;
    }
    return std::nullopt;
}

#endif

} // namespace

std::uint64_t batchBytesNeeded(std::int32_t lines, std::int32_t characters) {
    // Negative counts count as zero, so the products below cannot take a negative value.
    const auto n = static_cast<std::uint64_t>(std::max<std::int32_t>(lines, 0));
    const auto c = static_cast<std::uint64_t>(std::max<std::int32_t>(characters, 0));
    // Worked example: 10 lines of 20 characters give 10*20*6 + 10*200 = 3200 bytes, and the total
    // is 3200 + 800 + 3200 = 7200.
    const std::uint64_t batch = n * c * kBytesPerCharacter + n * kBytesPerLine;
    // The room to go on grows with the batch: a small one must not be refused for want of
    // memory that only a large one would need afterwards.
    return batch + batch / 4 + std::min(batch, kRoomToGoOn);
}

std::optional<std::uint64_t> memoryLeftToTake() {
    std::optional<std::uint64_t> left;
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        keepLeast(left, status.ullAvailVirtual);  // the address space of the process
        keepLeast(left, status.ullAvailPageFile); // what the system can still commit
    }
#else
    rlimit limit{};
    // With no address-space limit set, this source is skipped.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto size = procKilobytes("/proc/self/status", "VmSize");
        const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
        // The room under the limit, or zero if VmSize already exceeds it.
        if (size)
            keepLeast(left, cap > *size ? cap - *size : 0);
    }
    const auto available = procKilobytes("/proc/meminfo", "MemAvailable");
    const auto swap = procKilobytes("/proc/meminfo", "SwapFree");
    // A missing SwapFree line counts as no swap.
    if (available)
        keepLeast(left, *available + swap.value_or(0));
    if (const auto group = controlGroupLeft())
        keepLeast(left, *group);
#endif
    // Empty only when no source could be read at all.
    return left;
}

QString batchTooLargeText(std::optional<std::uint64_t> needed, std::optional<std::uint64_t> left) {
    QString text = QStringLiteral("Не хватает памяти на столько паролей");
    // Both sizes must be known for the figures to be added; otherwise only the short message is
    // given.
    if (needed && left) {
        const auto mb = [](std::uint64_t bytes) {
            // Rounds up to whole MiB: 1 byte gives 1, and 1048577 bytes give 2.
            return QString::number((bytes + (1u << 20) - 1) >> 20);
        };
        text += QStringLiteral(": нужно около %1 МБ, а программе доступно %2 МБ")
                    .arg(mb(*needed), mb(*left));
    }
    return text + QStringLiteral(". Уменьши количество паролей или символов в пароле.");
}

} // namespace korvel
