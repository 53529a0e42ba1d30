/*
 * Checks that a drawn password holds enough characters of each chosen group, and works out the
 * least length that could do so. The constructor checks the minimums, then turns each table group
 * with a nonzero minimum into a byte Range and the other-symbols group into a 256-entry membership
 * table. metBy walks the password sixteen bytes at a time, adding countIn for each Range and
 * countOther for the other symbols, and stops once every minimum is met. shortestLength works from
 * the groups' member sets instead, so characters taken out of the pool do count there.
 */
#include "policy/GroupMinimums.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel {

namespace {

// The width of one SSE2 register, and the length of Range's firsts and spans.
constexpr std::size_t kBlock = 16;

} // namespace

GroupMinimums::GroupMinimums(CharacterGroups groups, std::vector<std::uint32_t> minimums)
    : groups_(std::move(groups)), minimums_(std::move(minimums)) {
    // Minimums are indexed like the groups, so the two counts must match.
    if (minimums_.size() != groups_.count())
        throw std::invalid_argument("GroupMinimums: one minimum per group");
    for (std::size_t g = 0; g < minimums_.size(); ++g) {
        if (minimums_[g] > kLargestMinimum)
            throw std::invalid_argument("GroupMinimums: a minimum above kLargestMinimum");
        // A zero minimum adds no Range and no table, so any_ stays false only when every minimum
        // is zero.
        if (minimums_[g] == 0)
            continue;
        any_ = true;
        const std::size_t kind = groups_.kindOf(g);
        // The other symbols are scattered bytes, not one range, so they are looked up byte by
        // byte.
        if (kind == CharacterGroups::kOtherKind) {
            for (std::size_t c = 0; c < 256; ++c)
                other_[c] = groups_.group(g).test(c) ? 1 : 0;
            otherMinimum_ = minimums_[g];
        } else {
            const CharacterGroupInfo& info = kCharacterGroups[kind];
            Range range;
            range.first = info.first;
            // A byte b is in the range when (unsigned char)(b - first) <= span. For a range
            // 0x30..0x39, span is 9: 0x35 gives 5 and is counted, while 0x2F wraps to 255 and is
            // not.
            range.span = static_cast<unsigned char>(info.last - info.first);
            range.firsts.fill(range.first);
            range.spans.fill(range.span);
            range.least = minimums_[g];
            ranges_.push_back(range);
        }
    }
}

std::optional<std::uint64_t> GroupMinimums::shortestLength() const {
    // A group that needs characters but has none can never be satisfied.
    for (std::size_t g = 0; g < minimums_.size(); ++g)
        if (minimums_[g] > 0 && groups_.group(g).none())
            return std::nullopt;
    const std::optional<std::size_t> shared = groups_.shared();
    std::uint64_t total = 0;
    std::uint64_t sharedCovered = 0; // what the groups sharing characters with it bring along
    for (std::size_t g = 0; g < minimums_.size(); ++g) {
        if (g == shared)
            continue;
        total += minimums_[g];
        // Only groups overlapping the shared one are counted here; characters they must hold can
        // also count toward the shared group.
        if (shared && (groups_.group(g) & groups_.group(*shared)).any())
            sharedCovered += minimums_[g];
    }
    // Example: digits minimum 2 and an other-symbols text "7@" minimum 3. Then total = 2 + (3 -
    // min(3, 2)) = 3, as in "77@". When the overlap covers the whole shared minimum, min() makes
    // its share zero.
    if (shared)
        total += minimums_[*shared] - std::min<std::uint64_t>(minimums_[*shared], sharedCovered);
    return total;
}

// Sixteen bytes compared at once where the machine has SSE2 (every x86-64): the check runs once
// per drawn password and must cost little beside drawing it (bench_cli measures it).
std::uint32_t GroupMinimums::countIn(const Range& range, std::string_view block) {
#if defined(__SSE2__)
    // A shorter tail takes the scalar loop, because a 16-byte load would read past the view.
    if (block.size() == kBlock) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data()));
        // The subtraction wraps mod 256, so bytes below first become large offsets.
        const __m128i offset = _mm_sub_epi8(
            bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(range.firsts.data())));
        const __m128i span = _mm_loadu_si128(reinterpret_cast<const __m128i*>(range.spans.data()));
        // offset <= span, unsigned: the smaller of the two is the offset. -1 where it holds.
        const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
        const __m128i zero = _mm_setzero_si128();
        // Subtracting -1 from zero gives 1 per matching byte. sad then sums each 8-byte half into
        // its own 64-bit lane, and adding the two lanes gives a count from 0 to 16.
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

std::uint32_t GroupMinimums::countOther(std::string_view block) const {
    std::uint32_t n = 0;
    // other_ holds only 0 or 1, so this sum is the number of members.
    for (const char c : block)
        n += other_[static_cast<unsigned char>(c)];
    return n;
}

bool GroupMinimums::metBy(std::string_view password) const {
    // Block by block, ending as soon as every minimum is met: a long password usually meets
    // them early.
    std::array<std::uint32_t, kCharacterGroupCount> counts{};
    std::uint32_t other = 0;
    // counts and other keep adding across blocks. With no Range and no other minimum, met stays
    // true and the first block returns at once.
    for (std::size_t at = 0; at < password.size(); at += kBlock) {
        const std::string_view block = password.substr(at, kBlock);
        bool met = true;
        for (std::size_t r = 0; r < ranges_.size(); ++r) {
            counts[r] += countIn(ranges_[r], block);
            met = met && counts[r] >= ranges_[r].least;
        }
        if (otherMinimum_ > 0) {
            other += countOther(block);
            met = met && other >= otherMinimum_;
        }
        if (met)
            return true;
    }
    // Reached only when the password ends before the minimums are met, or when it is empty.
    return !any_;
}

} // namespace korvel
