#include "generation/CharacterSelection.h"

#include <cstring>
#include <stdexcept>

namespace korvel {

bool supports(SelectionPath path) {
    switch (path) {
    case SelectionPath::Scalar:
        return true;
#if defined(__x86_64__)
    // The processor's word alone is not enough: the operating system must also save the wider
    // registers, which the compiler's check includes.
    case SelectionPath::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case SelectionPath::Avx512:
        __builtin_cpu_init();
        // VBMI looks bytes up in a 128-byte table, VBMI2 packs the kept bytes together.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#endif
    default:
        return false;
    }
}

SelectionPath fastestSelectionPath() {
    if (supports(SelectionPath::Avx512))
        return SelectionPath::Avx512;
    if (supports(SelectionPath::Avx2))
        return SelectionPath::Avx2;
    return SelectionPath::Scalar;
}

const char* selectionPathName(SelectionPath path) {
    switch (path) {
    case SelectionPath::Scalar:
        return "scalar";
    case SelectionPath::Avx2:
        return "AVX2";
    case SelectionPath::Avx512:
        return "AVX-512";
    }
    return "?";
}

Selection selectCharacters(SelectionPath path, const CharacterTable& table,
                           std::span<const std::uint8_t> random, std::size_t count,
                           std::span<char> out) {
    if (table.size() > CharacterTable::kPlaneSize)
        throw std::invalid_argument("SelectCharacters: the pool has more than 256 positions");
    if (out.size() / table.maxBytes() < count)
        throw std::invalid_argument("SelectCharacters: the output has no room for the characters");
    switch (path) {
#if defined(__x86_64__)
    case SelectionPath::Avx512:
        return selectCharactersAvx512(table, random, count, out);
    case SelectionPath::Avx2:
        return selectCharactersAvx2(table, random, count, out);
#endif
    default:
        return selectCharactersScalar(table, random, count, out);
    }
}

Selection selectCharactersScalar(const CharacterTable& table, std::span<const std::uint8_t> random,
                                 std::size_t count, std::span<char> out) {
    const auto n = static_cast<std::uint32_t>(table.size());
    const std::uint32_t threshold = 256 % n;
    const std::uint8_t* const bytes = random.data();
    const std::size_t end = random.size();
    char* const dest = out.data();
    std::size_t at = 0;
    std::size_t drawn = 0;
    if (table.maxBytes() == 1) {
        const std::uint8_t* const chars = table.plane(0).data();
        while (at < end && drawn < count) {
            const std::uint32_t m = bytes[at++] * n;
            // Written either way, kept only when accepted: no branch to mispredict.
            dest[drawn] = static_cast<char>(chars[m >> 8]);
            drawn += (m & 0xFF) >= threshold ? 1 : 0;
        }
        return {at, drawn, drawn};
    }
    // Each unit is copied whole, four bytes, and kept by moving on by its length: no branch and
    // a copy of fixed size, while four bytes fit. The last few are copied exactly.
    const char* const units = table.units(); // read once: the stores below may alias anything
    std::size_t written = 0;
    while (at < end && drawn < count && out.size() - written >= CharacterTable::kUnitBytes) {
        const std::uint32_t m = bytes[at++] * n;
        const char* const unit = units + CharacterTable::kUnitBytes * (m >> 8);
        std::memcpy(dest + written, unit, CharacterTable::kUnitBytes);
        const bool accepted = (m & 0xFF) >= threshold;
        written += accepted ? static_cast<std::uint8_t>(unit[CharacterTable::kUnitBytes - 1]) : 0;
        drawn += accepted ? 1 : 0;
    }
    while (at < end && drawn < count) {
        const std::uint32_t m = bytes[at++] * n;
        if ((m & 0xFF) < threshold)
            continue;
        const std::size_t length = table.length(m >> 8);
        std::memcpy(dest + written, table.unit(m >> 8), length);
        written += length;
        ++drawn;
    }
    return {at, drawn, written};
}

} // namespace korvel
