#include "text/Utf16Units.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace korvel {
namespace {

// Every unit, lone surrogates included, comes back as it went in, and the held text stays
// readable where it is ASCII: a settings file's lines are found by their ASCII bytes.
TEST(Utf16Units, EveryUnitComesBackAsItWasHeld) {
    std::string held;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        appendUnit(static_cast<char16_t>(unit), held);
    std::size_t at = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        ASSERT_LT(at, held.size());
        ASSERT_EQ(nextUnit(held, at), unit);
    }
    EXPECT_EQ(at, held.size());
}

TEST(Utf16Units, AsciiIsHeldAsItself) {
    std::string held;
    for (const char16_t unit : std::u16string(u"[Main]\r\nKSimv=5"))
        appendUnit(unit, held);
    EXPECT_EQ(held, "[Main]\r\nKSimv=5");
}

TEST(Utf16Units, ACutFormStandsForItsBytes) {
    const std::string cut = "\xE2\x82";
    std::size_t at = 0;
    EXPECT_EQ(nextUnit(cut, at), 0xE2);
    EXPECT_EQ(nextUnit(cut, at), 0x82);
    EXPECT_EQ(at, cut.size());
}

} // namespace
} // namespace korvel
