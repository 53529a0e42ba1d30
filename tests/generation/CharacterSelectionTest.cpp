#include "generation/CharacterSelection.h"

#include "generation/CharacterTable.h"
#include "support/FixedKeyRandom.h"
#include "text/Cp1251.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {
namespace {

using test::FixedKeyRandom;

// The UTF-8 of one code-page byte: one to three bytes.
std::string utf8(char byte) {
    const auto unit = static_cast<unsigned>(decodeCp1251(std::string_view(&byte, 1)).at(0));
    std::string out;
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
    return out;
}

// n positions holding the bytes that `allowed` lets through, in a scrambled order that sends
// the lookups into every part of the table, repeated where n is larger than their number.
std::string poolOf(std::size_t n, const std::function<bool(char)>& allowed) {
    std::string bytes;
    for (std::size_t i = 0; i < 256; ++i) {
        const auto byte = static_cast<char>((i * 167 + 13) & 0xFF);
        if (allowed(byte))
            bytes.push_back(byte);
    }
    std::string pool;
    for (std::size_t i = 0; i < n; ++i)
        pool.push_back(bytes[i % bytes.size()]);
    return pool;
}

struct Encoding {
    const char* name;
    std::function<bool(char)> allowed;
    std::function<CharacterTable(const std::string&)> table;
};

const std::vector<Encoding> kEncodings = {
    // Every byte, 0 and 0x98 among them.
    {"the code page", [](char) { return true; },
     [](const std::string& pool) { return CharacterTable(pool); }},
    {"UTF-8 of one and two bytes", [](char byte) { return utf8(byte).size() <= 2; },
     [](const std::string& pool) { return CharacterTable(pool, utf8); }},
    {"UTF-8 of one to three bytes", [](char) { return true; },
     [](const std::string& pool) { return CharacterTable(pool, utf8); }},
};

// Passwords that end inside and outside a vector of 32 and of 64 bytes, and on either side of
// where the vector loops leave the rest to their last steps.
constexpr std::size_t kLengths[] = {1,  2,  31,  32,  33,  35,  36,  37,  63,
                                    64, 65, 127, 128, 129, 130, 200, 1000};

class SelectionPathTest : public testing::TestWithParam<SelectionPath> {};

// From the same key stream every path draws what single draws draw, one byte at a time: the same
// characters, written as the table has them, and each password starting at the byte where the
// one before stopped. Pools of every size a byte covers, 1 to 256.
TEST_P(SelectionPathTest, DrawsWhatSingleDrawsDraw) {
    const SelectionPath path = GetParam();
    if (!supports(path))
        GTEST_SKIP() << "this processor has no " << selectionPathName(path) << ": path not run";
    for (const Encoding& encoding : kEncodings) {
        // Stretches of the key stream as the source draws them, and short ones that end the
        // buffer inside a vector.
        for (const std::size_t stretch : {std::size_t{16} * 1024, std::size_t{509}}) {
            for (std::size_t n = 1; n <= CharacterTable::kPlaneSize; ++n) {
                const std::string pool = poolOf(n, encoding.allowed);
                const CharacterTable table = encoding.table(pool);
                FixedKeyRandom source(path, stretch);
                FixedKeyRandom single(SelectionPath::Scalar, stretch);
                for (const std::size_t length : kLengths) {
                    std::string expected;
                    for (std::size_t i = 0; i < length; ++i) {
                        const std::uint32_t at = single.draw(static_cast<std::uint32_t>(n));
                        expected.append(table.unit(at), table.length(at));
                    }
                    // Exactly the room the contract asks for, so that a store past it shows
                    // under the address sanitizer.
                    std::vector<char> out(length * table.maxBytes());
                    out.resize(source.drawEncoded(table, length, out));
                    ASSERT_EQ(std::string(out.begin(), out.end()), expected)
                        << encoding.name << ", pool of " << n << ", length " << length
                        << ", key stream in stretches of " << stretch;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SelectionPathTest,
                         testing::Values(SelectionPath::Scalar, SelectionPath::Avx2,
                                         SelectionPath::Avx512),
                         [](const testing::TestParamInfo<SelectionPath>& info) {
                             return std::string(info.param == SelectionPath::Scalar ? "Scalar"
                                                : info.param == SelectionPath::Avx2 ? "Avx2"
                                                                                    : "Avx512");
                         });

TEST(CharacterTable, RefusesWhatItCannotHold) {
    EXPECT_THROW(CharacterTable(""), std::invalid_argument);
    EXPECT_THROW(CharacterTable("", utf8), std::invalid_argument);
    EXPECT_THROW(CharacterTable("ab", [](char) { return std::string(); }), std::invalid_argument);
    EXPECT_THROW(CharacterTable("ab", [](char) { return std::string("four"); }),
                 std::invalid_argument);

    const CharacterTable table("a\xC0\x88", utf8); // a, А, €
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.maxBytes(), 3u);
    EXPECT_EQ(std::string(table.unit(1), table.length(1)), "\xD0\x90");
    // The vector paths find a character's missing bytes as 0.
    EXPECT_EQ(table.plane(1)[0], 0);
    EXPECT_EQ(table.plane(2)[1], 0);
    EXPECT_EQ(table.plane(2)[2], 0xAC);
}

} // namespace
} // namespace korvel
