#include "settings/SettingsStore.h"

#include "support/FakeControls.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"
#include "support/WriteError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace korvel {
namespace {

namespace fs = std::filesystem;
using test::Choices;
using test::failsWithWriteError;
using test::FakeControls;
using test::kDefaultOther;
using test::readBytes;
using test::TempFolder;
using test::utf8;
using test::writeBytes;

class SettingsStoreTest : public testing::Test {
protected:
    TempFolder folder_;
    fs::path path_ = iniPathInFolder(folder_.path());
    ProfileFile file_{path_};
    FakeControls controls_;

    void expectSaveError(const fs::path& shownPath) {
        EXPECT_THAT([&] { saveSettings(file_, controls_); }, failsWithWriteError(shownPath));
    }
};

TEST_F(SettingsStoreTest, PathIsKorvelIniInTheGivenFolder) {
    EXPECT_EQ(path_, folder_.path() / "Korvel.ini");
    EXPECT_EQ(iniPathInFolder(folder_.path() / "bin" / "").filename(), "Korvel.ini");
    EXPECT_EQ(iniPathInFolder(folder_.path() / "bin" / "").parent_path(), folder_.path() / "bin");
}

// ---- LoadSettings -------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    std::optional<std::string> file; // nothing: no file at all
    void (*expect)(Choices&);        // how the loaded controls differ from the window's start
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << (c.file ? testing::PrintToString(*c.file) : std::string("no file"));
}

class LoadSettingsTest : public SettingsStoreTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, PutsStoredChoicesIntoControls) {
    if (GetParam().file)
        writeBytes(path_, *GetParam().file);
    Choices expected;
    GetParam().expect(expected);

    loadSettings(file_, controls_);

    EXPECT_EQ(controls_.choices, expected);
    EXPECT_EQ(fs::exists(path_), GetParam().file.has_value()); // loading creates no file
}

// A file that would change every control if it were loaded.
const std::string kEverything = "CB_N=0\r\nCB_LS=0\r\nCB_LB=1\r\nCB_RS=1\r\nCB_RB=1\r\nCB_O=1\r\n"
                                "KSimv=7\r\nKStrok=8\r\nOther=xyz\r\n";

std::string stored(const std::string& keys) {
    return "[Option]\r\nCB_S=1\r\n" + keys;
}

void unchanged(Choices&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsTest,
    testing::Values(
        // The gate: nothing is loaded unless CB_S reads yes.
        LoadCase{"NoFile", std::nullopt, unchanged}, LoadCase{"EmptyFile", "", unchanged},
        LoadCase{"NoCbS", "[Option]\r\n" + kEverything, unchanged},
        LoadCase{"CbSZero", "[Option]\r\nCB_S=0\r\n" + kEverything, unchanged},
        LoadCase{"CbSWord", "[Option]\r\nCB_S=yes\r\n" + kEverything, unchanged},
        LoadCase{"CbSEmpty", "[Option]\r\nCB_S=\r\n" + kEverything, unchanged},
        LoadCase{"CbSInAnotherSection", "[Else]\r\nCB_S=1\r\n[Option]\r\n" + kEverything,
                 unchanged},
        LoadCase{"CbSAlone", stored(""), [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{"CbSAsHexOne", "[Option]\r\nCB_S=$1\r\n", [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{
            "Everything", stored(kEverything),
            [](Choices& c) { c = {false, false, true, true, true, true, true, "xyz", "7", "8"}; }},
        // The other-symbols text is read only with CB_O ticked.
        LoadCase{"CbOWithoutOther", stored("CB_O=1\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = c.useOther = true;
                     c.otherSymbols = "";
                 }},
        LoadCase{"OtherIgnoredWithoutCbO", stored("CB_O=0\r\nOther=xyz\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{"OtherWithEdgeBlanksQuoted", stored("CB_O=1\r\nOther=\"  a  \"\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = c.useOther = true;
                     c.otherSymbols = "  a  ";
                 }},
        LoadCase{"OtherOfFiveThousandCharacters",
                 stored("CB_O=1\r\nOther=" + std::string(5000, 'q') + "\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = c.useOther = true;
                     c.otherSymbols = std::string(5000, 'q');
                 }},
        // Counts are clamped by the field; anything that is no number gives the default.
        LoadCase{"CountZero", stored("KSimv=0\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordLength = "1";
                 }},
        LoadCase{"CountNegative", stored("KSimv=-3\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordLength = "1";
                 }},
        LoadCase{"CountAboveRange", stored("KSimv=5000\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordLength = "1024";
                 }},
        LoadCase{"CountWord", stored("KSimv=many\r\nKStrok=few\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{"CountEmpty", stored("KSimv=\r\nKStrok=\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{"CountDollarHex", stored("KSimv=$10\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordLength = "16";
                 }},
        LoadCase{"CountZeroXHex", stored("KStrok=0x10\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordCount = "16";
                 }},
        LoadCase{"CountXHex", stored("KStrok=X10\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordCount = "16";
                 }},
        LoadCase{"CountLeadingZeros", stored("KSimv=007\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.passwordLength = "7";
                 }},
        LoadCase{"CountBeyond32Bits", stored("KSimv=2147483648\r\nKStrok=-2147483649\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        // Any number but 0 ticks a box; no number gives the box's default.
        LoadCase{"FlagTwo", stored("CB_LB=2\r\n"),
                 [](Choices& c) { c.saveOnExit = c.latinUpper = true; }},
        LoadCase{"FlagMinusOne", stored("CB_RS=-1\r\n"),
                 [](Choices& c) { c.saveOnExit = c.russianLower = true; }},
        LoadCase{"FlagHex", stored("CB_RB=x1\r\n"),
                 [](Choices& c) { c.saveOnExit = c.russianUpper = true; }},
        LoadCase{"FlagZero", stored("CB_N=0\r\n"),
                 [](Choices& c) {
                     c.saveOnExit = true;
                     c.digits = false;
                 }},
        LoadCase{"FlagEmptyKeepsDefault", stored("CB_N=\r\nCB_LB=\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        LoadCase{"FlagWordKeepsDefault", stored("CB_LS=no\r\nCB_RB=yes\r\n"),
                 [](Choices& c) { c.saveOnExit = true; }},
        // Hand-edited spelling reads as Windows' profile services read it.
        LoadCase{"HandEdited", "\n; mine\n[ option ]\n  cb_s = 1 \n cb_o=1\nOTHER = 'a=b;c' \n",
                 [](Choices& c) {
                     c.saveOnExit = c.useOther = true;
                     c.otherSymbols = "a=b;c";
                 }}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, LoadWithOnlyCbSPutsDefaultsIntoEveryControl) {
    writeBytes(path_, stored(""));
    controls_.choices = {false, false, true, true, true, true, false, "typed", "77", "88"};
    loadSettings(file_, controls_);
    Choices expected;
    expected.saveOnExit = true;
    expected.otherSymbols = "typed"; // CB_O ends unticked, so the text is not read
    EXPECT_EQ(controls_.choices, expected);
    EXPECT_EQ(controls_.otherTextSets, 0);
}

// ---- SaveSettings -------------------------------------------------------------------------------

const std::string kNineKeys = "[Option]\r\nCB_N=1\r\nCB_LS=1\r\nCB_LB=0\r\nCB_RS=0\r\nCB_RB=0\r\n"
                              "CB_O=0\r\nCB_S=1\r\nKSimv=5\r\nKStrok=10\r\n";

TEST_F(SettingsStoreTest, FirstSaveWritesNineKeysInOrder) {
    controls_.choices.saveOnExit = true;
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), kNineKeys);
}

TEST_F(SettingsStoreTest, SaveWithOtherSymbolsWritesTenKeys) {
    controls_.choices = {false, true, true, false, true, true, true, kDefaultOther, "1024", "1"};
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=0\r\nCB_LS=1\r\nCB_LB=1\r\nCB_RS=0\r\nCB_RB=1\r\n"
                                "CB_O=1\r\nCB_S=1\r\nKSimv=1024\r\nKStrok=1\r\nOther=" +
                                    kDefaultOther + "\r\n");
}

TEST_F(SettingsStoreTest, SaveWithCbSClearedTouchesNothing) {
    saveSettings(file_, controls_);
    EXPECT_FALSE(fs::exists(path_));

    const std::string before = stored("CB_N=0\r\n");
    writeBytes(path_, before);
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), before);
}

TEST_F(SettingsStoreTest, SaveKeepsOtherSectionsCommentsAndForeignKeys) {
    writeBytes(path_, "; my notes\r\n[Window]\r\nLeft=10\r\n\r\n[option]\r\n; why\r\nkstrok=3\r\n"
                      "Theme=dark\r\nOther=old\r\n\r\n[Last]\r\nx=1");
    controls_.choices.saveOnExit = true; // CB_O stays clear: Other keeps its old value
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), "; my notes\r\n[Window]\r\nLeft=10\r\n\r\n[option]\r\n; why\r\n"
                                "kstrok=10\r\nTheme=dark\r\nOther=old\r\nCB_N=1\r\nCB_LS=1\r\n"
                                "CB_LB=0\r\nCB_RS=0\r\nCB_RB=0\r\nCB_O=0\r\nCB_S=1\r\nKSimv=5\r\n"
                                "\r\n[Last]\r\nx=1");
}

// A Korvel.ini that Notepad saved as "Unicode" loads like any other and is saved back in UTF-16LE:
// the changed line new, every other byte as it was, characters outside the code page included.
TEST_F(SettingsStoreTest, Utf16FileLoadsAndSavesBackWithOnlyTheChangedLine) {
    const std::u16string top = u"; Пароли ✓ 🔑\r\n[Option]\r\nCB_N=1\r\nCB_LS=0\r\nCB_LB=1\r\n"
                               u"CB_RS=1\r\nCB_RB=0\r\nCB_O=1\r\nCB_S=1\r\n";
    const std::u16string bottom = u"KStrok=3\r\nOther=№€Ё@\r\n\r\n[Другое]\r\nзаметка=日本語\r\n";
    writeBytes(path_, test::utf16LeFile(top + u"KSimv=12\r\n" + bottom));

    loadSettings(file_, controls_);
    Choices expected;
    expected.latinLower = false;
    expected.latinUpper = expected.russianLower = expected.useOther = expected.saveOnExit = true;
    expected.passwordLength = "12";
    expected.passwordCount = "3";
    expected.otherSymbols = "\xB9\x88\xA8@";
    EXPECT_TRUE(controls_.choices == expected) << testing::PrintToString(controls_.choices);

    controls_.choices.passwordLength = "30";
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), test::utf16LeFile(top + u"KSimv=30\r\n" + bottom));
}

struct CountCase {
    const char* name;
    std::string fieldText;
    std::string saved;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.fieldText);
}

class SaveCountTest : public SettingsStoreTest, public testing::WithParamInterface<CountCase> {};

// The field's text is saved as the number it reads, not brought into 1..1024; the next load
// clamps it.
TEST_P(SaveCountTest, SavesTheNumberTheFieldReadsUnclamped) {
    controls_.choices.saveOnExit = true;
    controls_.choices.passwordLength = GetParam().fieldText;
    controls_.choices.passwordCount = GetParam().fieldText;
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), "[Option]\r\nCB_N=1\r\nCB_LS=1\r\nCB_LB=0\r\nCB_RS=0\r\nCB_RB=0\r\n"
                                "CB_O=0\r\nCB_S=1\r\nKSimv=" +
                                    GetParam().saved + "\r\nKStrok=" + GetParam().saved + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    FieldTexts, SaveCountTest,
    testing::Values(CountCase{"Zero", "0", "0"}, CountCase{"AboveRange", "1500", "1500"},
                    CountCase{"FourNines", "9999", "9999"}, CountCase{"Negative", "-5", "-5"},
                    CountCase{"LeadingZeros", "007", "7"}, CountCase{"PlusSign", "+12", "12"},
                    CountCase{"PastedHex", "$10", "16"}, CountCase{"Empty", "", "1"},
                    CountCase{"LoneMinus", "-", "1"}, CountCase{"Letters", "abc", "1"}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, CountsSavedOutOfRangeLoadClamped) {
    controls_.choices.saveOnExit = true;
    controls_.choices.passwordLength = "0";
    controls_.choices.passwordCount = "1500";
    saveSettings(file_, controls_);
    FakeControls next;
    loadSettings(file_, next);
    EXPECT_EQ(next.choices.passwordLength, "1");
    EXPECT_EQ(next.choices.passwordCount, "1024");
}

class OtherRoundTripTest : public SettingsStoreTest,
                           public testing::WithParamInterface<CountCase> {};

TEST_P(OtherRoundTripTest, OtherSymbolsComeBackByteForByte) {
    controls_.choices = {false, false, true, true, false, true, true, GetParam().fieldText,
                         "12",  "3"};
    saveSettings(file_, controls_);
    FakeControls next;
    loadSettings(file_, next);
    EXPECT_EQ(next.choices, controls_.choices);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OtherRoundTripTest,
    testing::Values(CountCase{"DefaultText", kDefaultOther, ""}, CountCase{"Empty", "", ""},
                    CountCase{"FiveThousandCharacters", std::string(5000, '#'), ""},
                    CountCase{"EdgeBlanks", "  ab  ", ""},
                    CountCase{"WrappedInQuotes", "\"ab\"", ""},
                    CountCase{"WrappedInApostrophes", "'ab'", ""},
                    CountCase{"Cyrillic", "\xC0\xDF\xE0\xFF", ""}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, OtherWithLineBreakIsRefusedAndNothingWritten) {
    controls_.choices.saveOnExit = controls_.choices.useOther = true;
    controls_.choices.otherSymbols = "ab\r\nCB_S=0";
    expectSaveError(path_);
    EXPECT_FALSE(fs::exists(path_));

    const std::string before = stored("CB_N=0\r\nOther=old\r\n");
    writeBytes(path_, before);
    expectSaveError(path_);
    EXPECT_EQ(readBytes(path_), before);
}

// Root ignores permission bits, so these folders refuse the write by their shape.
TEST_F(SettingsStoreTest, UnwritableFolderGivesTheWriteError) {
    const fs::path notAFolder = folder_.path() / "bin";
    writeBytes(notAFolder, "x");
    ProfileFile blocked(iniPathInFolder(notAFolder));
    controls_.choices.saveOnExit = true;
    EXPECT_THAT([&] { saveSettings(blocked, controls_); },
                failsWithWriteError(notAFolder / "Korvel.ini"));
    EXPECT_EQ(readBytes(notAFolder), "x");
}

TEST_F(SettingsStoreTest, UnwritableFileGivesTheWriteErrorAndFolderStaysWhole) {
    fs::create_directory(path_);
    writeBytes(path_ / "inside", "kept");
    controls_.choices.saveOnExit = true;
    expectSaveError(path_);
    EXPECT_EQ(readBytes(path_ / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, RepeatedSaveAfterFailureWritesAllKeys) {
    fs::create_directory(path_);
    controls_.choices.saveOnExit = true;
    expectSaveError(path_);
    fs::remove(path_); // the user makes the file writable again
    saveSettings(file_, controls_);
    EXPECT_EQ(readBytes(path_), kNineKeys);
}

#ifndef _WIN32
// A file size limit holds for root too: the file may not grow past three keys, as on a disk that
// fills up during the save. The save is one replacement, so nothing of it reaches the file.
TEST_F(SettingsStoreTest, FullDiskFailsTheWholeSaveAndOldContentStays) {
    const std::string before = "[Option]\r\nCB_N=1\r\nCB_LS=1\r\nCB_LB=0\r\n";
    writeBytes(path_, before);
    controls_.choices.saveOnExit = true;
    controls_.choices.digits = false;
    {
        const test::FileSizeLimit limit(before.size());
        ASSERT_TRUE(limit.holds());
        expectSaveError(path_);
    }
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}
#endif

} // namespace
} // namespace korvel
