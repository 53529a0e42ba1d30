#include "text/UnicodeCategory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvel {
namespace {

enum class Kind { Plain, Control, Format, Combining, Space };

struct CategoryCase {
    std::string name;
    friend void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }
    char32_t cp;
    Kind kind;
};

class UnicodeCategory : public testing::TestWithParam<CategoryCase> {};

TEST_P(UnicodeCategory, OneKindOrNone) {
    const CategoryCase& c = GetParam();
    EXPECT_EQ(isControlCharacter(c.cp), c.kind == Kind::Control);
    EXPECT_EQ(isFormatCharacter(c.cp), c.kind == Kind::Format);
    EXPECT_EQ(isCombiningMark(c.cp), c.kind == Kind::Combining);
    EXPECT_EQ(isSpaceSeparator(c.cp), c.kind == Kind::Space);
}

// The characters that fool a reader, the edges of their ranges, and look-alikes of theirs that
// are of no such kind.
INSTANTIATE_TEST_SUITE_P(
    Characters, UnicodeCategory,
    testing::Values(
        CategoryCase{"Nul", 0x0000, Kind::Control}, CategoryCase{"Tab", 0x0009, Kind::Control},
        CategoryCase{"Escape", 0x001B, Kind::Control}, CategoryCase{"Space", 0x0020, Kind::Space},
        CategoryCase{"LatinA", U'a', Kind::Plain}, CategoryCase{"Delete", 0x007F, Kind::Control},
        CategoryCase{"C1Last", 0x009F, Kind::Control},
        CategoryCase{"NoBreakSpace", 0x00A0, Kind::Space},
        CategoryCase{"SoftHyphen", 0x00AD, Kind::Format},
        CategoryCase{"CombiningGrave", 0x0300, Kind::Combining},
        CategoryCase{"CombiningDiaeresis", 0x0308, Kind::Combining},
        CategoryCase{"CombiningGraphemeJoiner", 0x034F, Kind::Combining},
        CategoryCase{"CombiningLatinSmallX", 0x036F, Kind::Combining},
        CategoryCase{"GreekHeta", 0x0370, Kind::Plain},
        CategoryCase{"CyrillicYo", U'ё', Kind::Plain},
        CategoryCase{"CyrillicTitlo", 0x0483, Kind::Combining},
        CategoryCase{"ArabicNumberSign", 0x0600, Kind::Format},
        CategoryCase{"DevanagariVisargaIsSpacing", 0x0903, Kind::Plain},
        CategoryCase{"HairSpace", 0x200A, Kind::Space},
        CategoryCase{"ZeroWidthSpace", 0x200B, Kind::Format},
        CategoryCase{"ZeroWidthJoiner", 0x200D, Kind::Format},
        CategoryCase{"RightToLeftMark", 0x200F, Kind::Format},
        CategoryCase{"HyphenIsVisible", 0x2010, Kind::Plain},
        CategoryCase{"LineSeparatorIsNoSpace", 0x2028, Kind::Plain},
        CategoryCase{"RightToLeftOverride", 0x202E, Kind::Format},
        CategoryCase{"NarrowNoBreakSpace", 0x202F, Kind::Space},
        CategoryCase{"WordJoiner", 0x2060, Kind::Format},
        CategoryCase{"IdeographicSpace", 0x3000, Kind::Space},
        CategoryCase{"VariationSelector16", 0xFE0F, Kind::Combining},
        CategoryCase{"ByteOrderMark", 0xFEFF, Kind::Format},
        CategoryCase{"Replacement", 0xFFFD, Kind::Plain},
        CategoryCase{"TagLatinA", 0xE0041, Kind::Format},
        CategoryCase{"VariationSelector17", 0xE0100, Kind::Combining},
        CategoryCase{"LastCodePoint", 0x10FFFF, Kind::Plain}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace korvel
