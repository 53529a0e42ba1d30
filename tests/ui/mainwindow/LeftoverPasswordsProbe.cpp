// Ten Generate presses in the real main window (offscreen, shown and painted), then a search of
// everything the process can read for the passwords of each batch: the heap, freed blocks
// included, the stacks and every other mapping, read from /proc/self/mem. The passwords of the
// nine earlier batches must be gone, as code-page-1251 bytes and as UTF-16 both, whole or in
// part (twelve characters in a row); those of the last batch, which the output area still holds,
// must be found, which shows that the search would see a leftover. Prints a count a batch; ends
// with 0 when no earlier password was found.
//
// The probe must not hold the passwords itself while it searches, or it would find its own
// copies: it keeps each one XORed with a random mask, looks up every offset's first eight bytes,
// XORed with a random number, among those of the passwords' runs, and compares a run byte by
// byte, unmasking only in a register; each line read from the area is wiped at once.

#include "generation/SecretMemory.h"
#include "support/MainControls.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvel::CharacterGroup;

// Passwords are looked for in two forms: one byte a character (the core's text, and any 8-bit
// or UTF-8 copy, the same bytes for these characters) and two (Qt's strings).
constexpr int kForms = 2;
// A password counts as left when this many of its characters in a row are: the allocator writes
// its own pointers over the start of a freed block, and what is left of a password is as bad as
// the whole. From 62 characters, 12 in a row never meet by chance.
constexpr std::size_t kRun = 12;

struct Needle {
    std::vector<std::uint8_t> masked[kForms];
    int batch = 0;
    bool found = false;
};

class Needles {
public:
    Needles() {
        std::random_device seed;
        for (auto& byte : mask_)
            byte = static_cast<std::uint8_t>(seed());
        secret_ = (std::uint64_t{seed()} << 32) | seed();
    }

    // Takes the lines the area shows as the passwords of `batch`, and wipes each line read.
    void add(const korvel::OutputArea& area, int batch) {
        for (QTextBlock block = area.document()->firstBlock(); block.isValid();
             block = block.next()) {
            QString line = block.text();
            Needle needle;
            needle.batch = batch;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const char16_t unit = line[i].unicode();
                put(needle.masked[0], static_cast<std::uint8_t>(unit));
                put(needle.masked[1], static_cast<std::uint8_t>(unit));
                put(needle.masked[1], static_cast<std::uint8_t>(unit >> 8));
            }
            korvel::wipeSecret(line.data(), static_cast<std::size_t>(line.size()) * 2);
            needles_.push_back(std::move(needle));
        }
    }

    // Indexes every run of kRun characters of every password, in both forms, for Search; after
    // the last Add.
    void index() {
        for (std::size_t n = 0; n < needles_.size(); ++n) {
            for (int form = 0; form < kForms; ++form) {
                const auto& masked = needles_[n].masked[form];
                const std::size_t run = runLength(form);
                for (std::size_t at = 0; at + run <= masked.size(); at += form + 1) {
                    const std::uint64_t key = unmasked8(masked, at) ^ secret_;
                    runs_.push_back({key, n, form, at});
                    bloom_[slot(key) / 64] |= std::uint64_t{1} << (slot(key) % 64);
                }
            }
        }
        std::sort(runs_.begin(), runs_.end(),
                  [](const RunStart& a, const RunStart& b) { return a.key < b.key; });
    }

    // Marks every password of which kRun characters in a row occur in `data` in either form.
    // Every offset's first eight bytes are looked up among the runs' first eight bytes.
    void search(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i + sizeof secret_ <= size; ++i) {
            std::uint64_t key = 0;
            std::memcpy(&key, data + i, sizeof key);
            key ^= secret_;
            if ((bloom_[slot(key) / 64] >> (slot(key) % 64) & 1) == 0)
                continue;
            auto it =
                std::lower_bound(runs_.begin(), runs_.end(), key,
                                 [](const RunStart& r, std::uint64_t k) { return r.key < k; });
            for (; it != runs_.end() && it->key == key; ++it) {
                Needle& needle = needles_[it->needle];
                if (!needle.found && matches(needle.masked[it->form], it->at, runLength(it->form),
                                             data + i, size - i))
                    needle.found = true;
            }
        }
    }

    // The longest needle: a search in chunks overlaps them by this much.
    std::size_t longest() const {
        std::size_t longest = 0;
        for (const Needle& needle : needles_)
            longest = std::max(longest, needle.masked[1].size());
        return longest;
    }

    const std::vector<Needle>& all() const { return needles_; }

private:
    struct RunStart {
        std::uint64_t key; // the run's first eight bytes, XORed with secret_
        std::size_t needle;
        int form;
        std::size_t at; // where the run starts in the masked bytes
    };
    static constexpr int kBloomBits = 24;

    static std::size_t runLength(int form) { return kRun * static_cast<std::size_t>(form + 1); }

    void put(std::vector<std::uint8_t>& masked, std::uint8_t byte) {
        masked.push_back(byte ^ mask_[masked.size() % mask_.size()]);
    }

    std::uint64_t unmasked8(const std::vector<std::uint8_t>& masked, std::size_t at) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const auto byte =
                static_cast<std::uint8_t>(masked[at + i] ^ mask_[(at + i) % mask_.size()]);
            value |= std::uint64_t{byte} << (8 * i);
        }
        return value;
    }

    static std::size_t slot(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kBloomBits));
    }

    // Byte by byte, unmasking only in a register.
    bool matches(const std::vector<std::uint8_t>& masked, std::size_t at, std::size_t length,
                 const std::uint8_t* data, std::size_t size) const {
        if (length > size)
            return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] !=
                static_cast<std::uint8_t>(masked[at + i] ^ mask_[(at + i) % mask_.size()]))
                return false;
        }
        return true;
    }

    std::array<std::uint8_t, 61> mask_{};
    std::vector<Needle> needles_;
    std::uint64_t secret_ = 0;
    std::vector<RunStart> runs_;
    std::vector<std::uint64_t> bloom_ = std::vector<std::uint64_t>((1u << kBloomBits) / 64);
};

// Every readable mapping of the process, through /proc/self/mem (which reads what a pointer could
// not: pages never touched come back as zeros, and a failure is a return value). The chunk buffer
// is a mapping of its own, left out, since it holds copies of what was read before.
void searchOwnMemory(Needles& needles) {
    constexpr std::size_t kChunk = 1 << 20;
    const std::size_t overlap = needles.longest();
    void* mapped = ::mmap(nullptr, kChunk + overlap, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        std::exit(2);
    }
    auto* buffer = static_cast<std::uint8_t*>(mapped);
    const auto own = reinterpret_cast<std::uintptr_t>(buffer);

    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> regions;
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode >> path;
            if (perms.empty() || perms[0] != 'r' || path == "[vvar]" || path == "[vsyscall]")
                continue;
            const auto dash = range.find('-');
            const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
            const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
            if (start <= own && own < end)
                continue;
            regions.emplace_back(start, end);
        }
    }
    const int memory = ::open("/proc/self/mem", O_RDONLY);
    if (memory < 0) {
        std::perror("/proc/self/mem");
        std::exit(2);
    }
    for (const auto& [start, end] : regions) {
        for (std::uintptr_t at = start; at < end; at += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + overlap, end - at);
            const ssize_t got = ::pread(memory, buffer, want, static_cast<off_t>(at));
            if (got > 0)
                needles.search(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(memory);
    std::memset(buffer, 0, kChunk + overlap);
    ::munmap(mapped, kChunk + overlap);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    korvel::MainWindow form(std::filesystem::path(folder.path().toStdString()) / "Korvel.ini");
    const korvel::test::MainControls controls(form);
    // Letters of both cases and digits: 62 characters, so that 20 of them never meet by chance.
    for (const CharacterGroup group :
         {CharacterGroup::Digits, CharacterGroup::LatinLower, CharacterGroup::LatinUpper})
        controls.groupBox(group)->setChecked(true);
    form.show();
    QCoreApplication::processEvents();

    // Sizes that differ, so that each batch's text takes blocks of other sizes than the last:
    // small ones from the allocator's per-size lists, large ones from its mappings.
    struct Press {
        int lines;
        int characters;
    };
    constexpr std::array<Press, 10> kPresses{{{10, 20},
                                              {50, 24},
                                              {1024, 64},
                                              {3, 20},
                                              {200, 300},
                                              {10, 20},
                                              {1, 1024},
                                              {500, 32},
                                              {20, 20},
                                              {10, 20}}};
    Needles needles;
    int batch = 0;
    for (const Press& press : kPresses) {
        controls.countField->setValue(press.lines);
        controls.lengthField->setValue(press.characters);
        controls.generateButton->click();
        QCoreApplication::processEvents();
        needles.add(*controls.outputArea, ++batch);
    }
    needles.index();
    searchOwnMemory(needles);

    std::array<int, kPresses.size() + 1> total{}, found{};
    for (const Needle& needle : needles.all()) {
        ++total[needle.batch];
        found[needle.batch] += needle.found ? 1 : 0;
    }
    int earlier = 0;
    for (int b = 1; b <= batch; ++b) {
        std::printf("batch %2d (%4d x %4d): %4d of %4d passwords found%s\n", b,
                    kPresses[b - 1].lines, kPresses[b - 1].characters, found[b], total[b],
                    b == batch ? " (the one on screen)" : "");
        if (b < batch)
            earlier += found[b];
    }
    const bool seen = found[batch] == total[batch] && total[batch] > 0;
    std::printf("earlier passwords left in memory: %d\n", earlier);
    if (!seen)
        std::printf("the search missed passwords the area holds: it cannot be trusted\n");
    return earlier == 0 && seen ? 0 : 1;
}
