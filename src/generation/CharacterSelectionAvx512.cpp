// The byte rule of SelectCharacters over 64 random bytes at a time with AVX-512. Only the
// functions here carry the instructions (through their target attribute); the rest of the
// program is built for the baseline processor and comes here only when Supports says so.

#include "generation/CharacterSelection.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>

#define KORVEL_AVX512                                                                              \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace korvel {

namespace {

constexpr std::size_t kLanes = 64;
using Indices = std::array<std::uint8_t, kLanes>;

// Byte indices for vpermt2b over two vectors a (0-63) and b (64-127), which lay out characters
// first to last with each one's bytes side by side: two bytes per character for half h of the
// 64 (a[32h + j], b[32h + j]); four for quarter q, of which the third comes from another vector
// by a second permute and the fourth is never kept.
constexpr std::array<Indices, 2> kPairs = [] {
    std::array<Indices, 2> pairs{};
    for (std::size_t h = 0; h < 2; ++h)
        for (std::size_t i = 0; i < kLanes; ++i)
            pairs[h][i] = static_cast<std::uint8_t>((i % 2) * kLanes + 32 * h + i / 2);
    return pairs;
}();
constexpr std::array<Indices, 4> kQuads = [] {
    std::array<Indices, 4> quads{};
    for (std::size_t q = 0; q < 4; ++q)
        for (std::size_t i = 0; i < kLanes; ++i)
            quads[q][i] = static_cast<std::uint8_t>((i % 4 == 1 ? kLanes : 0) + 16 * q + i / 4);
    return quads;
}();

// Every 64-bit mask of byte positions below.
constexpr std::uint64_t kEveryOther = 0x5555555555555555u;  // the first byte of each pair
constexpr std::uint64_t kEveryFourth = 0x1111111111111111u; // the first byte of each four
constexpr std::uint64_t kThirdOfFour = kEveryFourth << 2;

KORVEL_AVX512 inline __mmask64 lowBits(std::size_t count) {
    return count >= kLanes ? ~__mmask64{0} : _bzhi_u64(~0ull, static_cast<unsigned>(count));
}

KORVEL_AVX512 inline std::size_t popCount(__mmask64 mask) {
    return static_cast<std::size_t>(_mm_popcnt_u64(mask));
}

KORVEL_AVX512 inline __m512i load(const Indices& indices) {
    return _mm512_loadu_si512(indices.data());
}

// One plane of the table, 256 bytes in four vectors.
struct Plane {
    __m512i part[4];
};

KORVEL_AVX512 inline Plane loadPlane(const std::array<std::uint8_t, 256>& bytes) {
    Plane plane{};
    for (std::size_t i = 0; i < 4; ++i)
        plane.part[i] = _mm512_loadu_si512(bytes.data() + i * kLanes);
    return plane;
}

// The plane's byte at each of 64 positions. vpermi2b looks up 128 bytes by the low seven bits
// of each position; above 128 positions bit 7 picks the upper half.
KORVEL_AVX512 inline __m512i lookUp(const Plane& plane, bool upperHalf, __m512i positions) {
    const __m512i lower = _mm512_permutex2var_epi8(plane.part[0], positions, plane.part[1]);
    if (!upperHalf)
        return lower;
    const __m512i upper = _mm512_permutex2var_epi8(plane.part[2], positions, plane.part[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(positions), lower, upper);
}

// Writes the kept bytes of v, packed, and returns how many. With room for a whole vector it is
// stored whole; otherwise a masked store touches nothing beyond the kept bytes.
template <bool kRoomForWhole>
KORVEL_AVX512 inline std::size_t storeKept(char* at, __mmask64 keep, __m512i v) {
    const std::size_t kept = popCount(keep);
    const __m512i packed = _mm512_maskz_compress_epi8(keep, v);
    if constexpr (kRoomForWhole)
        _mm512_storeu_si512(at, packed);
    else
        _mm512_mask_storeu_epi8(at, lowBits(kept), packed);
    return kept;
}

struct Rule {
    __m512i bound;     // n in each 16-bit lane
    __m512i threshold; // 256 mod n in each byte
    __m512i highByte;
};

KORVEL_AVX512 inline Rule makeRule(std::uint32_t n) {
    return {_mm512_set1_epi16(static_cast<short>(n)), _mm512_set1_epi8(static_cast<char>(256 % n)),
            _mm512_set1_epi16(static_cast<short>(0xFF00))};
}

// The rule over 64 random bytes: the position each gives, and which are accepted.
struct Step {
    __m512i positions;
    __mmask64 take;
    std::size_t used;
    std::size_t drawn;
};

KORVEL_AVX512 inline Step apply(const Rule& rule, __m512i b) {
    // Each 16-bit lane holds two random bytes. Moved to the top of the lane, a byte times n has
    // the position in the upper half of the product and the low byte of b * n, which decides
    // rejection, in the top of the lower half.
    const __m512i even = _mm512_slli_epi16(b, 8);
    const __m512i odd = _mm512_and_si512(b, rule.highByte);
    const __m512i positions =
        _mm512_or_si512(_mm512_mulhi_epu16(even, rule.bound),
                        _mm512_slli_epi16(_mm512_mulhi_epu16(odd, rule.bound), 8));
    const __m512i lowBytes =
        _mm512_or_si512(_mm512_srli_epi16(_mm512_mullo_epi16(even, rule.bound), 8),
                        _mm512_and_si512(_mm512_mullo_epi16(odd, rule.bound), rule.highByte));
    const __mmask64 take = _mm512_cmpge_epu8_mask(lowBytes, rule.threshold);
    return {positions, take, kLanes, popCount(take)};
}

// While 64 bytes are there and at least 64 characters wanted, every accepted byte is used.
KORVEL_AVX512 inline Step whole(const Rule& rule, const std::uint8_t* bytes) {
    return apply(rule, _mm512_loadu_si512(bytes));
}

// The last step of a run: fewer bytes than a vector, or fewer characters wanted than it may
// give. Only the first `wanted` accepted bytes count, and the draw ends right after the last of
// them, as one byte at a time would.
KORVEL_AVX512 inline Step last(const Rule& rule, const std::uint8_t* bytes, std::size_t available,
                               std::size_t wanted) {
    const __mmask64 loaded = lowBits(available);
    Step step = apply(rule, _mm512_maskz_loadu_epi8(loaded, bytes));
    step.take &= loaded;
    step.used = available < kLanes ? available : kLanes;
    if (popCount(step.take) >= wanted) {
        step.take = _pdep_u64(lowBits(wanted), step.take);
        step.used = kLanes - static_cast<std::size_t>(__builtin_clzll(step.take));
    }
    step.drawn = popCount(step.take);
    return step;
}

// One byte a character: looked up and packed.
template <bool kUpperHalf>
KORVEL_AVX512 Selection selectBytes(const CharacterTable& table,
                                    std::span<const std::uint8_t> random, std::size_t count,
                                    char* dest) {
    const Rule rule = makeRule(static_cast<std::uint32_t>(table.size()));
    const Plane plane = loadPlane(table.plane(0));
    Selection done;
    // 64 characters wanted leave room for a whole vector.
    while (random.size() - done.used >= kLanes && count - done.drawn >= kLanes) {
        const Step step = whole(rule, random.data() + done.used);
        done.written += storeKept<true>(dest + done.written, step.take,
                                        lookUp(plane, kUpperHalf, step.positions));
        done.used += step.used;
        done.drawn += step.drawn;
    }
    while (done.used < random.size() && done.drawn < count) {
        const Step step =
            last(rule, random.data() + done.used, random.size() - done.used, count - done.drawn);
        done.written += storeKept<false>(dest + done.written, step.take,
                                         lookUp(plane, kUpperHalf, step.positions));
        done.used += step.used;
        done.drawn += step.drawn;
    }
    return done;
}

// Two or three bytes at most a character (UTF-8). Each vector below holds the bytes of 32 or 16
// characters side by side, accepted or not. A character's first byte is kept when it is
// accepted (its lane's bit spread by pdep), its others when they are not 0 as well, which is what
// the table holds where a character has fewer bytes (a UTF-8 byte after the first is never 0).
template <std::size_t kWidth, bool kUpperHalf, bool kRoomForWhole>
KORVEL_AVX512 inline std::size_t writeSequences(const Plane* planes, const Step& step, char* at) {
    const __m512i first = lookUp(planes[0], kUpperHalf, step.positions);
    const __m512i second = lookUp(planes[1], kUpperHalf, step.positions);
    std::size_t written = 0;
    if constexpr (kWidth == 2) {
        const __m512i later = _mm512_set1_epi16(static_cast<short>(0xFF00));
        for (std::size_t h = 0; h < 2; ++h) {
            const __m512i pairs = _mm512_permutex2var_epi8(first, load(kPairs[h]), second);
            const __mmask64 accepted = _pdep_u64(step.take >> (32 * h), kEveryOther);
            const __mmask64 keep =
                accepted | ((accepted << 1) & _mm512_test_epi8_mask(pairs, later));
            written += storeKept<kRoomForWhole>(at + written, keep, pairs);
        }
    } else {
        const __m512i third = lookUp(planes[2], kUpperHalf, step.positions);
        const __m512i later = _mm512_set1_epi32(0x00FFFF00);
        for (std::size_t q = 0; q < 4; ++q) {
            __m512i quads = _mm512_permutex2var_epi8(first, load(kQuads[q]), second);
            quads = _mm512_mask_permutexvar_epi8(quads, kThirdOfFour, load(kQuads[q]), third);
            const __mmask64 accepted = _pdep_u64(step.take >> (16 * q), kEveryFourth);
            const __mmask64 keep = accepted | (((accepted << 1) | (accepted << 2)) &
                                               _mm512_test_epi8_mask(quads, later));
            written += storeKept<kRoomForWhole>(at + written, keep, quads);
        }
    }
    return written;
}

template <std::size_t kWidth, bool kUpperHalf>
KORVEL_AVX512 Selection selectSequences(const CharacterTable& table,
                                        std::span<const std::uint8_t> random, std::size_t count,
                                        char* dest) {
    const Rule rule = makeRule(static_cast<std::uint32_t>(table.size()));
    Plane planes[kWidth]{};
    for (std::size_t k = 0; k < kWidth; ++k)
        planes[k] = loadPlane(table.plane(k));
    Selection done;
    // 128 characters wanted leave room for each store to write a whole vector: the last of them
    // starts at most 64 * kWidth - 1 bytes on.
    while (random.size() - done.used >= kLanes && count - done.drawn >= 2 * kLanes) {
        const Step step = whole(rule, random.data() + done.used);
        done.written += writeSequences<kWidth, kUpperHalf, true>(planes, step, dest + done.written);
        done.used += step.used;
        done.drawn += step.drawn;
    }
    while (done.used < random.size() && done.drawn < count) {
        const Step step =
            last(rule, random.data() + done.used, random.size() - done.used, count - done.drawn);
        done.written +=
            writeSequences<kWidth, kUpperHalf, false>(planes, step, dest + done.written);
        done.used += step.used;
        done.drawn += step.drawn;
    }
    return done;
}

} // namespace

KORVEL_AVX512 Selection selectCharactersAvx512(const CharacterTable& table,
                                               std::span<const std::uint8_t> random,
                                               std::size_t count, std::span<char> out) {
    const bool upperHalf = table.size() > 128;
    switch (table.maxBytes()) {
    case 1:
        return upperHalf ? selectBytes<true>(table, random, count, out.data())
                         : selectBytes<false>(table, random, count, out.data());
    case 2:
        return upperHalf ? selectSequences<2, true>(table, random, count, out.data())
                         : selectSequences<2, false>(table, random, count, out.data());
    default:
        return upperHalf ? selectSequences<3, true>(table, random, count, out.data())
                         : selectSequences<3, false>(table, random, count, out.data());
    }
}

} // namespace korvel

#endif
