#include "text/Cp1251.h"

#include "text/UnicodeCategory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A table rather than a converter library: the core links no Qt, Qt 6 itself has no code page
// 1251 without ICU, and iconv is not part of the Windows toolchain. The code page is fixed, so
// 64 entries plus the 64 letters, checked against the system's converter by the tests, are the
// smaller risk.

namespace korvel {

namespace {

constexpr char16_t kNoCharacter = u'\uFFFD';

// 0x80..0xBF: the irregular half of the upper page. 0x98 has no character.
constexpr std::array<char16_t, 64> kUpperIrregular = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

// 0xC0..0xFF are А..я in Unicode order, so they need no table.
constexpr std::array<char16_t, 256> makeDecodeTable() {
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    for (std::size_t b = 0x80; b < 0xC0; ++b)
        table[b] = kUpperIrregular[b - 0x80];
    for (std::size_t b = 0xC0; b < 0x100; ++b)
        table[b] = static_cast<char16_t>(0x0410 + (b - 0xC0));
    return table;
}

constexpr std::array<char16_t, 256> kDecode = makeDecodeTable();

struct Reverse {
    char16_t unit;
    std::uint8_t byte;
};

// The 127 characters of the upper page sorted by code unit, for a binary search on encoding.
constexpr std::array<Reverse, 127> makeEncodeTable() {
    std::array<Reverse, 127> table{};
    std::size_t n = 0;
    for (std::size_t b = 0x80; b < 0x100; ++b) {
        if (kDecode[b] != kNoCharacter)
            table[n++] = Reverse{kDecode[b], static_cast<std::uint8_t>(b)};
    }
    std::sort(table.begin(), table.end(),
              [](const Reverse& a, const Reverse& b) { return a.unit < b.unit; });
    return table;
}

constexpr std::array<Reverse, 127> kEncode = makeEncodeTable();

} // namespace

void decodeCp1251(std::string_view bytes, std::span<char16_t> out) {
    const std::size_t n = std::min(bytes.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = kDecode[static_cast<unsigned char>(bytes[i])];
}

namespace {

// Decodes a run that holds no CR. Sixteen bytes at a time: a block of plain ASCII (the usual
// password) widens in a loop the compiler vectorizes; copies through local arrays tell it that
// input and output cannot overlap.
char16_t* decodeRun(const char* in, std::size_t n, char16_t* out) {
    constexpr std::size_t kBlock = 16;
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    std::size_t i = 0;
    for (; n - i >= kBlock; i += kBlock) {
        std::array<unsigned char, kBlock> bytes{};
        std::memcpy(bytes.data(), in + i, kBlock);
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&low, bytes.data(), sizeof low);
        std::memcpy(&high, bytes.data() + sizeof low, sizeof high);
        std::array<char16_t, kBlock> units{};
        if (((low | high) & kHighBits) == 0) {
            for (std::size_t j = 0; j < kBlock; ++j)
                units[j] = bytes[j];
        } else {
            for (std::size_t j = 0; j < kBlock; ++j)
                units[j] = kDecode[bytes[j]];
        }
        std::memcpy(out + i, units.data(), sizeof units);
    }
    for (; i < n; ++i)
        out[i] = kDecode[static_cast<unsigned char>(in[i])];
    return out + n;
}

} // namespace

std::size_t decodeCp1251Lines(std::string_view bytes, std::span<char16_t> out) {
    const char* in = bytes.data();
    const char* const end = in + std::min(bytes.size(), out.size());
    char16_t* to = out.data();
    while (in != end) {
        const auto* cr =
            static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        to = decodeRun(in, static_cast<std::size_t>((cr != nullptr ? cr : end) - in), to);
        if (cr == nullptr)
            break;
        if (cr + 1 == end || cr[1] != '\n')
            *to++ = u'\r';
        in = cr + 1;
    }
    return static_cast<std::size_t>(to - out.data());
}

std::u16string decodeCp1251(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    decodeCp1251(bytes, text);
    return text;
}

std::optional<char> encodeCp1251Char(char16_t unit) {
    if (unit < 0x80)
        return static_cast<char>(unit);
    const auto* it = std::lower_bound(kEncode.begin(), kEncode.end(), unit,
                                      [](const Reverse& r, char16_t u) { return r.unit < u; });
    if (it == kEncode.end() || it->unit != unit)
        return std::nullopt;
    return static_cast<char>(it->byte);
}

std::optional<std::string> encodeCp1251(std::u16string_view text) {
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = encodeCp1251Char(text[i]);
        if (!byte)
            return std::nullopt;
        bytes[i] = *byte;
    }
    return bytes;
}

bool isPasswordByte(char byte) {
    const char16_t unit = kDecode[static_cast<unsigned char>(byte)];
    return unit != kNoCharacter && !isControlCharacter(unit);
}

} // namespace korvel
