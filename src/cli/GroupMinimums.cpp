#include "cli/GroupMinimums.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace korvel {

namespace {

// Sixteen bytes compared at once: the check runs once per drawn password and must not cost
// much beside drawing it (bench_cli measures it). GCC and Clang turn these into the machine's
// vector instructions (SSE2 on x86-64, NEON on ARM).
#if defined(__GNUC__)
using Block = unsigned char __attribute__((vector_size(16)));
#endif

constexpr std::size_t kBlock = 16;
// A byte counter of each block position takes one per block: 16 blocks keep every counter,
// and the sum of eight of them, below 256.
constexpr std::size_t kSegment = 16 * kBlock;

// The sum of the eight bytes of x, when it is below 256.
std::uint32_t SumOfBytes(std::uint64_t x) {
    return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

} // namespace

GroupMinimums::GroupMinimums(CharacterGroups groups, std::vector<std::uint32_t> least)
    : groups_(std::move(groups)), least_(std::move(least)) {
    if (least_.size() != groups_.Count())
        throw std::invalid_argument("GroupMinimums: one minimum per group");
    for (std::size_t g = 0; g < least_.size(); ++g) {
        if (least_[g] > kMost)
            throw std::invalid_argument("GroupMinimums: a minimum above kMost");
        if (least_[g] == 0)
            continue;
        any_ = true;
        const std::size_t slot = groups_.Slot(g);
        if (slot == CharacterGroups::kOtherSlot) {
            for (std::size_t c = 0; c < 256; ++c)
                other_[c] = groups_.Group(g).test(c) ? 1 : 0;
            otherLeast_ = least_[g];
        } else {
            const CharacterGroupInfo& info = kCharacterGroups[slot];
            Range range;
            range.first = info.first;
            range.span = static_cast<unsigned char>(info.last - info.first);
            range.firsts.fill(range.first);
            range.spans.fill(range.span);
            range.least = least_[g];
            ranges_.push_back(range);
        }
    }
}

std::optional<std::uint64_t> GroupMinimums::ShortestLength() const {
    for (std::size_t g = 0; g < least_.size(); ++g)
        if (least_[g] > 0 && groups_.Group(g).none())
            return std::nullopt;
    const std::optional<std::size_t> shared = groups_.Shared();
    std::uint64_t total = 0;
    std::uint64_t sharedCovered = 0; // what the groups sharing characters with it bring along
    for (std::size_t g = 0; g < least_.size(); ++g) {
        if (g == shared)
            continue;
        total += least_[g];
        if (shared && (groups_.Group(g) & groups_.Group(*shared)).any())
            sharedCovered += least_[g];
    }
    if (shared)
        total += least_[*shared] - std::min<std::uint64_t>(least_[*shared], sharedCovered);
    return total;
}

bool GroupMinimums::MetBy(std::string_view password) const {
    // A long password usually meets its minimums early: look after every segment.
    std::array<std::uint32_t, kCharacterGroupCount> counts{};
    std::uint32_t other = 0;
    while (!password.empty()) {
        const std::string_view segment = password.substr(0, kSegment);
        password.remove_prefix(segment.size());
        bool met = true;
        for (std::size_t r = 0; r < ranges_.size(); ++r) {
            const Range& range = ranges_[r];
            std::size_t at = 0;
            std::uint32_t n = 0;
#if defined(__GNUC__)
            Block first{};
            Block span{};
            std::memcpy(&first, range.firsts.data(), kBlock);
            std::memcpy(&span, range.spans.data(), kBlock);
            Block inRange{};
            for (; at + kBlock <= segment.size(); at += kBlock) {
                Block bytes{};
                std::memcpy(&bytes, segment.data() + at, kBlock);
                // A comparison gives -1 in every position where it holds.
                inRange -= reinterpret_cast<Block>(bytes - first <= span);
            }
            std::array<std::uint64_t, 2> halves{};
            std::memcpy(halves.data(), &inRange, sizeof inRange);
            n = SumOfBytes(halves[0]) + SumOfBytes(halves[1]);
#endif
            for (; at < segment.size(); ++at)
                n += static_cast<unsigned char>(segment[at] - range.first) <= range.span ? 1 : 0;
            counts[r] += n;
            met = met && counts[r] >= range.least;
        }
        if (otherLeast_ > 0) {
            for (const char c : segment)
                other += other_[static_cast<unsigned char>(c)];
            met = met && other >= otherLeast_;
        }
        if (met)
            return true;
    }
    return !any_;
}

} // namespace korvel
