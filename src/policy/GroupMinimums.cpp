#include "policy/GroupMinimums.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel {

namespace {

constexpr std::size_t kBlock = 16;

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

// Sixteen bytes compared at once where the machine has SSE2 (every x86-64): the check runs once
// per drawn password and must cost little beside drawing it (bench_cli measures it).
std::uint32_t GroupMinimums::CountIn(const Range& range, std::string_view block) {
#if defined(__SSE2__)
    if (block.size() == kBlock) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data()));
        const __m128i offset = _mm_sub_epi8(
            bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(range.firsts.data())));
        const __m128i span = _mm_loadu_si128(reinterpret_cast<const __m128i*>(range.spans.data()));
        // offset <= span, unsigned: the smaller of the two is the offset. -1 where it holds.
        const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
        const __m128i zero = _mm_setzero_si128();
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, in), zero); // two halves
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                          _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    std::uint32_t n = 0;
    for (const char c : block)
        n += static_cast<unsigned char>(c - range.first) <= range.span ? 1 : 0;
    return n;
}

std::uint32_t GroupMinimums::CountOther(std::string_view block) const {
    std::uint32_t n = 0;
    for (const char c : block)
        n += other_[static_cast<unsigned char>(c)];
    return n;
}

bool GroupMinimums::MetBy(std::string_view password) const {
    // Block by block, ending as soon as every minimum is met: a long password usually meets
    // them early.
    std::array<std::uint32_t, kCharacterGroupCount> counts{};
    std::uint32_t other = 0;
    for (std::size_t at = 0; at < password.size(); at += kBlock) {
        const std::string_view block = password.substr(at, kBlock);
        bool met = true;
        for (std::size_t r = 0; r < ranges_.size(); ++r) {
            counts[r] += CountIn(ranges_[r], block);
            met = met && counts[r] >= ranges_[r].least;
        }
        if (otherLeast_ > 0) {
            other += CountOther(block);
            met = met && other >= otherLeast_;
        }
        if (met)
            return true;
    }
    return !any_;
}

} // namespace korvel
