// The byte rule of SelectCharacters over 32 random bytes at a time with AVX2, for processors
// without AVX-512. Only the functions here carry the instructions (through their target
// attribute); the rest of the program is built for the baseline processor and comes here only
// when Supports says so.

#include "generation/CharacterSelection.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstring>

#define KORVEL_AVX2 __attribute__((target("avx2,popcnt")))
#define KORVEL_AVX2_INLINE __attribute__((target("avx2,popcnt"), always_inline)) inline

namespace korvel {

namespace {

constexpr std::size_t kLanes = 32;
constexpr std::size_t kSlices = CharacterTable::kPlaneSize / 16;

// For each 8-bit mask, the indices of its set bits in order, one a byte: the vpshufb control
// that packs the kept bytes of a group of eight to its front. AVX2 has no byte compress.
// (long long, as _mm256_setr_epi64x takes them; the largest, 0x0706050403020100, fits.)
constexpr std::array<long long, 256> kPackEight = [] {
    std::array<long long, 256> pack{};
    for (std::size_t mask = 0; mask < 256; ++mask) {
        std::size_t kept = 0;
        for (std::size_t bit = 0; bit < 8; ++bit) {
            if ((mask >> bit) & 1)
                pack[mask] |= static_cast<long long>(bit) << (8 * kept++);
        }
    }
    return pack;
}();
// vpshufb indexes within a 16-byte half: the second group of eight in each half sits 8 on.
constexpr long long kSecondEight = 0x0808080808080808;

KORVEL_AVX2_INLINE std::size_t popCount(std::uint32_t mask) {
    return static_cast<std::size_t>(_mm_popcnt_u32(mask));
}

// The low eight bytes of v.
KORVEL_AVX2_INLINE void store8(char* at, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), v);
}

// Packs the kept bytes of v (bit i of keep for byte i) to the front of each group of eight and
// writes the groups one after another, each whole (eight bytes) and the next starting after the
// kept ones: the room needed is what is kept plus eight. Returns the end of what it wrote.
KORVEL_AVX2_INLINE char* storeKept(char* at, std::uint32_t keep, __m256i v) {
    const std::uint32_t g0 = keep & 0xFF;
    const std::uint32_t g1 = (keep >> 8) & 0xFF;
    const std::uint32_t g2 = (keep >> 16) & 0xFF;
    const std::uint32_t g3 = keep >> 24;
    const __m256i control = _mm256_setr_epi64x(kPackEight[g0], kPackEight[g1] + kSecondEight,
                                               kPackEight[g2], kPackEight[g3] + kSecondEight);
    const __m256i packed = _mm256_shuffle_epi8(v, control);
    const __m128i lower = _mm256_castsi256_si128(packed);
    const __m128i upper = _mm256_extracti128_si256(packed, 1);
    store8(at, lower);
    at += popCount(g0);
    store8(at, _mm_unpackhi_epi64(lower, lower));
    at += popCount(g1);
    store8(at, upper);
    at += popCount(g2);
    store8(at, _mm_unpackhi_epi64(upper, upper));
    return at + popCount(g3);
}

// A plane of the table as sixteen-byte slices, each in both halves of a vector: vpshufb looks up
// sixteen bytes at a time.
struct Slices {
    __m256i slice[kSlices];
};

KORVEL_AVX2_INLINE Slices loadSlices(const std::array<std::uint8_t, 256>& bytes,
                                     std::size_t count) {
    Slices slices{};
    for (std::size_t s = 0; s < count; ++s)
        slices.slice[s] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + 16 * s)));
    return slices;
}

// Slice s answers for the positions 16s to 16s + 15. Shifted down by 16s and raised by 0x70
// with saturation, those positions land on 0x70-0x7F, of which vpshufb takes the low four bits;
// every other position lands at 0x80 or above, for which vpshufb gives 0.
KORVEL_AVX2_INLINE __m256i lookUp(const Slices& plane, std::size_t count, __m256i positions) {
    const __m256i raise = _mm256_set1_epi8(0x70);
    const __m256i step = _mm256_set1_epi8(16);
    __m256i found = _mm256_setzero_si256();
    for (std::size_t s = 0; s < count; ++s) {
        found = _mm256_or_si256(
            found, _mm256_shuffle_epi8(plane.slice[s], _mm256_adds_epu8(positions, raise)));
        positions = _mm256_sub_epi8(positions, step);
    }
    return found;
}

// The same over two planes at once, which share the shifted positions.
KORVEL_AVX2_INLINE void lookUp(const Slices& plane0, const Slices& plane1, std::size_t count,
                               __m256i positions, __m256i& found0, __m256i& found1) {
    const __m256i raise = _mm256_set1_epi8(0x70);
    const __m256i step = _mm256_set1_epi8(16);
    found0 = _mm256_setzero_si256();
    found1 = _mm256_setzero_si256();
    for (std::size_t s = 0; s < count; ++s) {
        const __m256i index = _mm256_adds_epu8(positions, raise);
        found0 = _mm256_or_si256(found0, _mm256_shuffle_epi8(plane0.slice[s], index));
        found1 = _mm256_or_si256(found1, _mm256_shuffle_epi8(plane1.slice[s], index));
        positions = _mm256_sub_epi8(positions, step);
    }
}

struct Rule {
    __m256i bound;     // n in each 16-bit lane
    __m256i threshold; // 256 mod n in each byte
    __m256i highByte;
};

// The rule over 32 random bytes: the position each gives, and which are accepted (0xFF).
struct Step {
    __m256i positions;
    __m256i accepted;
    std::uint32_t take;
};

KORVEL_AVX2_INLINE Step apply(const Rule& rule, const std::uint8_t* bytes) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    // As in the AVX-512 path: each byte moved to the top of its 16-bit lane, so that the
    // product's upper half is the position and its lower half's top the byte that decides
    // rejection.
    const __m256i even = _mm256_slli_epi16(b, 8);
    const __m256i odd = _mm256_and_si256(b, rule.highByte);
    const __m256i positions =
        _mm256_or_si256(_mm256_mulhi_epu16(even, rule.bound),
                        _mm256_slli_epi16(_mm256_mulhi_epu16(odd, rule.bound), 8));
    const __m256i lowBytes =
        _mm256_or_si256(_mm256_srli_epi16(_mm256_mullo_epi16(even, rule.bound), 8),
                        _mm256_and_si256(_mm256_mullo_epi16(odd, rule.bound), rule.highByte));
    const __m256i accepted = _mm256_cmpeq_epi8(_mm256_max_epu8(lowBytes, rule.threshold), lowBytes);
    return {positions, accepted, static_cast<std::uint32_t>(_mm256_movemask_epi8(accepted))};
}

struct Tables {
    Rule rule;
    std::size_t slices; // sixteen-byte slices the pool's positions take
    Slices plane0;
    Slices plane1;
    const char* units; // read once: the stores below may alias anything
};

// Writes the characters of the accepted bytes of one step; returns the end of what it wrote.
template <std::size_t kWidth>
KORVEL_AVX2_INLINE char* write(const Tables& tables, const Step& step, char* at) {
    if constexpr (kWidth == 1) {
        return storeKept(at, step.take, lookUp(tables.plane0, tables.slices, step.positions));
    } else if constexpr (kWidth == 2) {
        // Each character's two bytes side by side: vpunpck interleaves within each 16-byte half,
        // so the halves hold characters 0-7 and 16-23 (pairs0), 8-15 and 24-31 (pairs1). The
        // first byte is kept when the character is accepted, the second when it is not 0 as
        // well (a UTF-8 byte after the first never is; the table holds 0 where a character has
        // one byte).
        __m256i first;
        __m256i second;
        lookUp(tables.plane0, tables.plane1, tables.slices, step.positions, first, second);
        const __m256i secondKept =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(second, _mm256_setzero_si256()), step.accepted);
        const __m256i pairs0 = _mm256_unpacklo_epi8(first, second);
        const __m256i pairs1 = _mm256_unpackhi_epi8(first, second);
        const auto keep0 = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_unpacklo_epi8(step.accepted, secondKept)));
        const auto keep1 = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_unpackhi_epi8(step.accepted, secondKept)));
        // Characters 0-15 from the low halves, then 16-31 from the high ones.
        at = storeKept(at, (keep0 & 0xFFFF) | (keep1 << 16),
                       _mm256_permute2x128_si256(pairs0, pairs1, 0x20));
        return storeKept(at, (keep0 >> 16) | (keep1 & 0xFFFF0000),
                         _mm256_permute2x128_si256(pairs0, pairs1, 0x31));
    } else {
        // Three bytes a character at most: each accepted one copied whole from the table.
        alignas(32) std::uint8_t picked[kLanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(picked), step.positions);
        for (std::uint32_t left = step.take; left != 0; left &= left - 1) {
            const char* const unit =
                tables.units + CharacterTable::kUnitBytes * picked[__builtin_ctz(left)];
            std::memcpy(at, unit, CharacterTable::kUnitBytes);
            at += static_cast<std::uint8_t>(unit[CharacterTable::kUnitBytes - 1]);
        }
        return at;
    }
}

template <std::size_t kWidth>
KORVEL_AVX2 Selection select(const CharacterTable& table, std::span<const std::uint8_t> random,
                             std::size_t count, std::span<char> out) {
    // The stores write whole groups of eight or units of four past the characters they keep; the
    // loop runs only while the room left for the characters still wanted covers that, and every
    // accepted byte of the 32 is wanted.
    constexpr std::size_t kReserve = kWidth == 1 ? kLanes : kLanes + 4;
    if (count < kReserve || random.size() < kLanes) // a short password: not worth the set-up
        return selectCharactersScalar(table, random, count, out);

    const auto n = static_cast<std::uint32_t>(table.size());
    Tables tables{{_mm256_set1_epi16(static_cast<short>(n)),
                   _mm256_set1_epi8(static_cast<char>(256 % n)),
                   _mm256_set1_epi16(static_cast<short>(0xFF00))},
                  (n + 15) / 16,
                  {},
                  {},
                  table.units()};
    if constexpr (kWidth <= 2)
        tables.plane0 = loadSlices(table.plane(0), tables.slices);
    if constexpr (kWidth == 2)
        tables.plane1 = loadSlices(table.plane(1), tables.slices);

    const std::uint8_t* in = random.data();
    const std::uint8_t* const end = random.data() + random.size();
    char* at = out.data();
    std::size_t wanted = count;
    while (static_cast<std::size_t>(end - in) >= kLanes && wanted >= kReserve) {
        const Step step = apply(tables.rule, in);
        at = write<kWidth>(tables, step, at);
        in += kLanes;
        wanted -= popCount(step.take);
    }
    const Selection done{static_cast<std::size_t>(in - random.data()), count - wanted,
                         static_cast<std::size_t>(at - out.data())};

    // The last few characters, and bytes too few for a vector, one at a time.
    const Selection rest = selectCharactersScalar(table, random.subspan(done.used),
                                                  count - done.drawn, out.subspan(done.written));
    return {done.used + rest.used, done.drawn + rest.drawn, done.written + rest.written};
}

} // namespace

KORVEL_AVX2 Selection selectCharactersAvx2(const CharacterTable& table,
                                           std::span<const std::uint8_t> random, std::size_t count,
                                           std::span<char> out) {
    switch (table.maxBytes()) {
    case 1:
        return select<1>(table, random, count, out);
    case 2:
        return select<2>(table, random, count, out);
    default:
        return select<3>(table, random, count, out);
    }
}

} // namespace korvel

#endif
