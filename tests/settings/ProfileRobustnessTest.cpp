/*
 * Loads and saves settings files with odd contents: random bytes, the largest size read whole, a
 * 50 MB file, megabyte-long lines, a missing final break, NUL bytes, only line breaks and UTF-16
 * text. Each OddFile case makes the bytes and says which choices must load. The first test
 * compares a load against the defaults with those changes. The second saves fixed choices over the
 * same bytes and loads them back, and when the file had no [Option] section it checks that the old
 * bytes still lead the file.
 */
#include "settings/SettingsStore.h"
#include "settings/WholeFile.h"
#include "support/FakeControls.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::Choices;
using test::FakeControls;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// A literal's bytes, NULs included.
template <std::size_t kN> std::string bytes(const char (&literal)[kN]) {
    // kN counts the terminating NUL, so kN - 1 keeps every byte before it, embedded NULs included:
    // bytes("a\0b") has kN 4 and gives three bytes, where a const char* constructor would stop
    // after "a".
    return std::string(literal, kN - 1);
}

std::string garbage(std::size_t size) {
    // A fixed seed gives the same bytes on every run, so a failure repeats.
    std::mt19937 random(1251);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// `size` bytes of other sections, with the saved choices at the very end.
std::string otherSectionsUpTo(std::size_t size) {
    std::string text;
    text.reserve(size);
    const std::string line = "Key=" + std::string(100, 'v') + "\r\n";
    const std::string last = "[Option]\r\nCB_S=1\r\nKSimv=9\r\n";
    // Builds exactly size bytes. For size 300, last takes 27 and room is 273. Section0 gets its
    // 12-byte header and two 106-byte lines (224), and Section1 and Section2 get only headers
    // (248). Since 248 + 32 is not below 273, the loop stops, and 25 line feeds pad up to 273
    // before last. The 32-byte margin leaves room for any header, so the padding count never goes
    // negative.
    const std::size_t room = size - last.size();
    for (int section = 0; text.size() + 32 < room; ++section) {
        text += "[Section" + std::to_string(section) + "]\r\n";
        for (int i = 0; i < 1000 && text.size() + line.size() <= room; ++i)
            text += line;
    }
    text.append(room - text.size(), '\n');
    return text + last;
}

// As large as a settings file may be: read whole.
std::string theLargestFile() {
    return otherSectionsUpTo(kMaxWholeFileSize);
}

// 50 MB: not read at all, so its choices at the end do not count.
std::string fiftyMegabytes() {
    return otherSectionsUpTo(50u << 20);
}

std::string veryLongLines() {
    return "[Option]\r\n" + std::string(2u << 20, 'x') +
           "\r\nCB_S=1\r\nCB_O=1\r\nOther=" + std::string(1u << 20, 'y') +
           "\r\nKSimv=" + std::string(1u << 19, '7') + "\r\n";
}

struct OddFile {
    const char* name;
    std::string (*content)();
    void (*expect)(Choices&);
};

void PrintTo(const OddFile& c, std::ostream* os) {
    *os << c.name;
}

class ProfileRobustnessTest : public testing::TestWithParam<OddFile> {
protected:
    TempFolder folder_;
    // Declared after folder_, so it is built from a folder that already exists.
    fs::path path_ = iniPathInFolder(folder_.path());
};

TEST_P(ProfileRobustnessTest, OddFileLoadsWhatItHoldsAndDefaultsForTheRest) {
    writeBytes(path_, GetParam().content());
    ProfileFile file(path_);
    FakeControls controls;
    loadSettings(file, controls);
    Choices expected;
    GetParam().expect(expected);
    EXPECT_TRUE(controls.choices == expected) << testing::PrintToString(controls.choices);
}

// A save into an odd file loads back as saved, and a file without the section keeps every byte
// it had, with the section added after them.
TEST_P(ProfileRobustnessTest, SaveIntoOddFileLoadsBackAndKeepsItsBytes) {
    const std::string before = GetParam().content();
    if (before.size() > (1u << 20))
        GTEST_SKIP() << "the big files are covered by loading";
    writeBytes(path_, before);
    ProfileFile file(path_);
    FakeControls saved;
    saved.choices = {false, true, true, false, true, true, true, "o=;", "12", "34"};
    saveSettings(file, saved);

    FakeControls loaded;
    loadSettings(file, loaded);
    EXPECT_TRUE(loaded.choices == saved.choices) << testing::PrintToString(loaded.choices);
    if (before.find("[Option]") == std::string::npos) {
        EXPECT_TRUE(readBytes(path_).starts_with(before));
    }
}

void defaults(Choices&) {}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileRobustnessTest,
    testing::Values(
        OddFile{"BinaryGarbage", [] { return garbage(1u << 20); }, defaults},
        OddFile{"TheLargestFile", theLargestFile,
                [](Choices& c) {
                    c.saveOnExit = true;
                    c.passwordLength = "9";
                }},
        OddFile{"FiftyMegabytes", fiftyMegabytes, defaults},
        OddFile{"VeryLongLines", veryLongLines,
                [](Choices& c) {
                    // The 524288-digit KSimv value is expected not to load: passwordLength stays
                    // at its default.
                    c.saveOnExit = c.useOther = true;
                    c.otherSymbols = std::string(1u << 20, 'y');
                }},
        OddFile{"NoFinalLineBreak", [] { return std::string("[Option]\r\nCB_S=1\r\nKStrok=12"); },
                [](Choices& c) {
                    c.saveOnExit = true;
                    c.passwordCount = "12";
                }},
        OddFile{
            "NulBytes",
            [] { return bytes("[Option]\r\nCB_S=1\r\n\0\0KSimv=8\r\nCB_O=1\r\nOther=a\0b\r\n"); },
            [](Choices& c) {
                // The key after the two NULs is expected not to load, and the NUL inside Other's
                // value ends it at "a".
                c.saveOnExit = c.useOther = true;
                c.otherSymbols = "a";
            }},
        OddFile{"OnlyLineBreaks",
                [] { return std::string(10000, '\n') + std::string(10000, '\r'); }, defaults},
        OddFile{"Utf16Text",
                [] {
                    return bytes("\xFF\xFE[\0O\0p\0t\0i\0o\0n\0]\0\r\0\n\0C\0B\0_\0S\0=\0"
                                 "1\0");
                },
                [](Choices& c) { c.saveOnExit = true; }}),
    [](const testing::TestParamInfo<OddFile>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvel
