/*
 * Runs CliApp end to end, as a user's command line would, and checks what it writes. Each run gets
 * its own ClockRandom with a fixed clock reading, so the output for the same arguments is the same
 * every time. Output goes to a StringSink and error text to a string stream. A callback supplies
 * the settings path that a bare --settings falls back on. Output is read back as code-page-1251
 * bytes, one password per line, so that UTF-8 and code-page runs can be compared against the same
 * pools. The tests cover the shape of the output, agreement with the window's batch and across
 * selection paths, help and version text, strength lines, wrong-use messages, failed writes, and
 * loading the window's settings file.
 */
#include "cli/CliApp.h"

#include "Version.h"
#include "generation/PasswordBatch.h"
#include "policy/LookAlikes.h"
#include "support/ClockRandom.h"
#include "support/FixedKeyRandom.h"
#include "support/Pools.h"
#include "support/StringSink.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"
#include "text/Cp1251.h"
#include "text/Utf8Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace korvel {
namespace {

using test::StringSink;
using test::TempFolder;
using test::writeBytes;

// What a line ends with when no option names it: CR LF on Windows, as text files there are.
#ifdef _WIN32
constexpr std::string_view kNativeLineEnd = "\r\n";
#else
constexpr std::string_view kNativeLineEnd = "\n";
#endif

// 12:34:56.789 UTC: a fixed reading, so that a run gives the same passwords every time.
ClockRandom fixedSource() {
    return ClockRandom([] {
        using namespace std::chrono;
        // The reading is a duration since the system clock's epoch: 12 h + 34 min + 56 s + 789 ms
        // = 43 200 000 + 2 040 000 + 56 000 + 789 = 45 296 789 ms.
        return system_clock::time_point(hours(12) + minutes(34) + seconds(56) + milliseconds(789));
    });
}

// What one run leaves behind: the exit status, the bytes sent to standard output, and the text
// sent to standard error.
struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

// The default empty path means no file beside the program, for tests that never use a bare
// --settings.
CliRun runCli(const std::vector<std::string>& args,
              const std::filesystem::path& defaultSettings = {}) {
    // A fresh source on each call is what lets two runs with the same arguments, or two encodings
    // of one command line, be compared byte for byte.
    ClockRandom source = fixedSource();
    StringSink out;
    std::ostringstream err;
    // The lambda captures defaultSettings by reference. This holds only because app never outlives
    // this call.
    CliApp app(source, out, err, [&] { return defaultSettings; });
    CliRun run;
    run.status = app.run(args);
    run.out = out.text;
    run.err = err.str();
    return run;
}

// The passwords of an output as code-page-1251 bytes, one per line, after checking that every
// line is ended by the given line end.
std::vector<std::string> splitLines(const std::string& out, bool cp1251, std::string_view lineEnd) {
    // In code-page mode the output already is the bytes the pools are written in.
    std::string bytes = out;
    if (!cp1251) {
        // UTF-8 output is decoded and each character is mapped back to its 1251 byte, so that both
        // encodings are checked against the same byte pools.
        const std::optional<std::u32string> text = decodeUtf8(out);
        EXPECT_TRUE(text) << "not UTF-8";
        if (!text)
            return {};
        bytes.clear();
        for (const char32_t cp : *text) {
            const std::optional<char> byte = encodeCp1251Char(static_cast<char16_t>(cp));
            EXPECT_TRUE(byte) << "U+" << std::hex << static_cast<unsigned>(cp);
            // A character with no 1251 byte becomes '?' after the failed expectation. The line
            // keeps its length, so the length checks still run.
            bytes.push_back(byte.value_or('?'));
        }
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Every line must be closed by lineEnd. For "ab\r\ncd" with "\r\n", the result is {"ab"} plus
    // one recorded failure for the unterminated "cd".
    while (at < bytes.size()) {
        const std::size_t end = bytes.find(lineEnd, at);
        EXPECT_NE(end, std::string::npos) << "the last line has no line end";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + lineEnd.size();
    }
    return lines;
}

// Both ends are included: range('0', '9') gives ten characters.
std::string range(int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c)
        s.push_back(static_cast<char>(c));
    return s;
}

const std::string kDigits = range('0', '9');
const std::string kLower = range('a', 'z');
const std::string kUpper = range('A', 'Z');
// Each of these byte ranges holds 32 values. The cast to char keeps them as the raw 1251 bytes
// that the output is compared in.
const std::string kRuLower = range(0xE0, 0xFF);
const std::string kRuUpper = range(0xC0, 0xDF);

// A command line as a reader of a failure wants to see it: each argument quoted, with the
// bytes outside printable ASCII as escapes.
void printArgs(const std::vector<std::string>& args, std::ostream* os) {
    *os << "korvel-cli";
    // Arguments are printed inside single quotes. Bytes from 0x20 to 0x7E appear as they are; any
    // other byte, such as 0xE2, appears as \xE2.
    for (const std::string& arg : args) {
        *os << " '";
        for (const char c : arg) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F) {
                *os << c;
            } else {
                constexpr char kHex[] = "0123456789ABCDEF";
                *os << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
            }
        }
        *os << "'";
    }
}

// Drops every character of pool that occurs anywhere in taken: without(kDigits, "13579") gives
// "02468".
std::string without(std::string pool, std::string_view taken) {
    std::erase_if(pool, [&](char c) { return taken.find(c) != std::string_view::npos; });
    return pool;
}

// What --no-similar leaves of each group, as the help lists it.
const std::string kSimilar = "0OoDQ1Il|2Z5S6G8B";
// Written as 1251 bytes, so it can be removed from kRuLower and kRuUpper directly. The
// no_similar_russian case uses it only through without().
const std::string kRuSimilar =
    "\xC0\xC2\xC5\xC7\xCA\xCC\xCD\xCE\xD0\xD1\xD2\xD3\xD5" // А В Е З ... Х
    "\xE0\xE1\xE5\xE7\xEE\xF0\xF1\xF3\xF5";                // а б е з ... х

// PrintTo makes a failing case print its name and its quoted command line, not the raw fields.
struct ShapeCase {
    friend void PrintTo(const ShapeCase& c, std::ostream* os) {
        *os << c.name << ": ";
        printArgs(c.args, os);
    }
    const char* name;
    std::vector<std::string> args;
    std::string pool; // the characters that must all show, and nothing else
    // The expected number of characters on each line.
    std::size_t length;
    // The expected number of lines.
    std::size_t count;
    // Whether the output is taken as 1251 bytes; otherwise it is decoded from UTF-8 first.
    bool cp1251;
    // The line end that every line, the last included, must carry.
    std::string_view lineEnd;
};

class OutputShape : public testing::TestWithParam<ShapeCase> {};

// Besides the status, the empty error text and each line's length, the set of characters seen must
// equal the pool exactly. No missing character and no stray one is allowed, which is why most
// cases ask for thousands of characters.
TEST_P(OutputShape, HoldsExactlyThePoolInTheGivenShape) {
    const ShapeCase& c = GetParam();
    const CliRun run = runCli(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = splitLines(run.out, c.cp1251, c.lineEnd);
    ASSERT_EQ(lines.size(), c.count);
    std::set<char> seen;
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), c.length);
        seen.insert(line.begin(), line.end());
    }
    EXPECT_EQ(seen, std::set<char>(c.pool.begin(), c.pool.end()));
}

// Other symbols given in UTF-8 on the command line are expected as their 1251 bytes. In
// excluded_everywhere, the 36 digits and Latin lowercase lose 7, a, b and c, and # drops out of
// the other symbols, leaving 32 + '@' = 33 characters. In no_similar_and_excluded, the look-alikes
// 0, 1, 2, 5, 6 and 8 leave 3, 4, 7 and 9, and -x 3 leaves 479.
INSTANTIATE_TEST_SUITE_P(
    Cli, OutputShape,
    testing::Values(
        // Too few characters to show the whole pool: only the shape is checked there.
        ShapeCase{"first_start", {"-c", "400"}, kDigits + kLower, 5, 400, false, kNativeLineEnd},
        ShapeCase{"digits", {"-d", "-L", "40", "-c", "50"}, kDigits, 40, 50, false, kNativeLineEnd},
        ShapeCase{"russian_utf8",
                  {"--ru-lower", "--ru-upper", "--length", "100", "--count", "100"},
                  kRuLower + kRuUpper,
                  100,
                  100,
                  false,
                  kNativeLineEnd},
        ShapeCase{"russian_cp1251",
                  {"-rR", "-L100", "-c100", "--encoding", "cp1251"},
                  kRuLower + kRuUpper,
                  100,
                  100,
                  true,
                  kNativeLineEnd},
        ShapeCase{"grouped_letters",
                  {"-dlu", "-L100", "-c100"},
                  kDigits + kLower + kUpper,
                  100,
                  100,
                  false,
                  kNativeLineEnd},
        ShapeCase{"all_groups_crlf",
                  {"-d", "-l", "-u", "-r", "-R", "-L", "200", "-c", "100", "--crlf"},
                  kDigits + kLower + kUpper + kRuLower + kRuUpper,
                  200,
                  100,
                  false,
                  "\r\n"},
        ShapeCase{"other_only",
                  {"--other=\xE2\x84\x96\xE2\x82\xAC@", "-L", "30", "-c", "20", "-e", "CP1251"},
                  "\xB9\x88@",
                  30,
                  20,
                  true,
                  kNativeLineEnd},
        ShapeCase{"other_beside_a_group",
                  {"--upper", "--other", "Ёё ", "--length=50", "--count=40", "--lf"},
                  kUpper + "\xA8\xB8 ",
                  50,
                  40,
                  false,
                  "\n"},
        ShapeCase{"excluded_from_a_group",
                  {"-d", "-x", "13579", "-L", "100", "-c", "20"},
                  "02468",
                  100,
                  20,
                  false,
                  kNativeLineEnd},
        // every occurrence, also in the other symbols; several -x add up, and a character
        // outside the code page can be named though it is never drawn
        ShapeCase{
            "excluded_everywhere",
            {"-d", "-l", "-o", "77@@#", "-x", "7#", "--exclude=abc✓", "-L", "200", "-c", "20"},
            without(kDigits + kLower, "7abc") + "@",
            200,
            20,
            false,
            kNativeLineEnd},
        ShapeCase{"no_similar_latin",
                  {"-dlu", "-B", "-L", "200", "-c", "20"},
                  without(kDigits + kLower + kUpper, kSimilar),
                  200,
                  20,
                  false,
                  kNativeLineEnd},
        ShapeCase{"no_similar_russian",
                  {"-rR", "--no-similar", "-L", "200", "-c", "20", "-e", "cp1251"},
                  without(kRuLower + kRuUpper, kRuSimilar),
                  200,
                  20,
                  true,
                  kNativeLineEnd},
        ShapeCase{"no_similar_in_other_symbols",
                  {"-o", "«x»‘’—-'µ\xC2\xA0", "-B", "-L", "100", "-c", "20"},
                  "x-'",
                  100,
                  20,
                  false,
                  kNativeLineEnd},
        // The soft hyphen is invisible, yet a character a password may hold: -x takes it out.
        ShapeCase{"excluded_soft_hyphen",
                  {"-o", "x\xC2\xAD", "-x", "\xC2\xAD", "-L", "10", "-c", "2"},
                  "x",
                  10,
                  2,
                  false,
                  kNativeLineEnd},
        ShapeCase{"no_similar_and_excluded",
                  {"-d", "-B", "-x", "3", "-L", "100", "-c", "20"},
                  "479",
                  100,
                  20,
                  false,
                  kNativeLineEnd}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The stream draws what the window's batch draws: the same characters in the same order.
TEST(CliOutput, DrawsTheSameCharactersAsTheWindowsBatch) {
    // Only the Russian lowercase group is set on these options. The digits and Latin lowercase,
    // which -d and -l give on the command line, are in the pool passed to generateBatch below.
    Options options;
    options.set(CharacterGroup::RussianLower, true);
    options.useOther = true;
    // The other symbols as 1251 bytes. '7' is also a digit, so it occurs twice in the pool string
    // below.
    options.otherSymbols = "\xB9@7";
    options.passwordLength = 13;
    options.passwordCount = 7000; // several output blocks
    ClockRandom source = fixedSource();
    // The window's batch uses a fixed source of its own, so both sides draw from the same clock
    // reading.
    std::string expected = generateBatch(
        options, test::kDigits + test::kLatinLower + test::kRussianLower + "\xB9@7", source);
    // The command line ends the last password too, with the --crlf line end, so one more CR LF is
    // needed for the two texts to match.
    expected += "\r\n";

    // The run is in code page 1251 and must match the batch byte for byte.
    const CliRun run = runCli({"-d", "-l", "-r", "--other", "\xE2\x84\x96@7", "-L", "13", "-c",
                               "7000", "--encoding=cp1251", "--crlf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);

    // The same arguments without --encoding must give the same characters, converted to UTF-8.
    const CliRun utf8 =
        runCli({"-d", "-l", "-r", "--other", "\xE2\x84\x96@7", "-L", "13", "-c", "7000", "--crlf"});
    EXPECT_EQ(utf8.out, cp1251ToUtf8(expected));
}

// Names a set of options that is run once for each selection path and each encoding.
struct PathCase {
    const char* name;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> args;
};

// Where two outputs first differ, or npos: a message a reader can use, where printing the whole
// megabytes would not be.
std::size_t firstDifference(const std::string& a, const std::string& b) {
    // Both ranges are passed, so outputs of different lengths are handled. "abc" against "abd"
    // gives 2, "ab" against "abc" gives 2, and equal texts give npos.
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? std::string::npos
                                            : static_cast<std::size_t>(inA - a.begin());
}

class EveryPath : public testing::TestWithParam<PathCase> {};

// UTF-8 is written as it is drawn, from a table of the pool's UTF-8; the code page straight
// from the pool. From one key stream, each selection path this processor runs writes the
// code-page bytes of the scalar loop, and the same characters again in UTF-8.
TEST_P(EveryPath, WritesTheSameCharactersInEitherEncoding) {
    // Each call builds its own FixedKeyRandom for the given path and appends --encoding after the
    // case's arguments. It uses an empty settings provider, since no case asks for a settings
    // file.
    const auto run = [&](SelectionPath path, const char* encoding) {
        test::FixedKeyRandom source(path);
        StringSink out;
        std::ostringstream err;
        CliApp app(source, out, err, [] { return std::filesystem::path(); });
        std::vector<std::string> args = GetParam().args;
        args.insert(args.end(), {"--encoding", encoding});
        EXPECT_EQ(app.run(args), 0) << err.str();
        return out.text;
    };
    // The scalar path in code page 1251 is the text every other run is measured against.
    const std::string reference = run(SelectionPath::Scalar, "cp1251");
    // With an empty reference, all comparisons below could pass on empty outputs.
    ASSERT_FALSE(reference.empty());
    // Scalar is run again in the loop, so the reference itself is shown to repeat from the same
    // key stream.
    for (const SelectionPath path :
         {SelectionPath::Scalar, SelectionPath::Avx2, SelectionPath::Avx512}) {
        if (!supports(path))
            continue; // generation.core names the paths this processor lacks
        EXPECT_EQ(firstDifference(run(path, "cp1251"), reference), std::string::npos)
            << selectionPathName(path) << ", code page";
        // The UTF-8 run of each path must equal the reference converted to UTF-8.
        EXPECT_EQ(firstDifference(run(path, "utf-8"), cp1251ToUtf8(reference)), std::string::npos)
            << selectionPathName(path) << ", UTF-8";
    }
}

// The cases vary the pool, the password length against the count, and other symbols whose UTF-8
// forms take several bytes.
INSTANTIATE_TEST_SUITE_P(
    Cli, EveryPath,
    testing::Values(PathCase{"russian", {"-rR", "-L", "1000", "-c", "300"}},
                    PathCase{"all_groups_short", {"-dlurR", "-L", "7", "-c", "20000"}},
                    PathCase{"one_vector_and_a_byte", {"-dlurR", "-L", "65", "-c", "3000"}},
                    // №, € and … take three bytes in UTF-8; the space and @ one.
                    PathCase{"three_byte_others",
                             {"-r", "-o", "\xE2\x84\x96\xE2\x82\xAC\xE2\x80\xA6 @", "-L", "333",
                              "-c", "500"}},
                    PathCase{"every_group", {"-d", "-R", "-g", "-L", "40", "-c", "3000"}},
                    PathCase{"longer_than_a_block", {"-u", "-r", "-L", "100000", "-c", "2"}}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Both spellings are tried with options before and after them. Help still wins, ends with status
// 0, writes nothing to standard error, starts with the usage line, and names each long option.
TEST(CliOutput, HelpIsRussianOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const CliRun run = runCli({"-d", option, "--length", "5"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("Использование: korvel-cli [КЛЮЧИ]\n")) << run.out;
        for (const char* named :
             {"--digits", "--lower",       "--upper",    "--ru-lower",  "--ru-upper",
              "--other",  "--length",      "--count",    "--settings",  "--encoding",
              "--crlf",   "--every-group", "--entropy",  "--exclude",   "--no-similar",
              "--min",    "--words",       "--wordlist", "--separator", "--version"})
            EXPECT_NE(run.out.find(named), std::string::npos) << named;
    }
}

// The help is where a user learns what --no-similar leaves out: every such character stands in
// it (the no-break space and the soft hyphen by name).
TEST(CliOutput, HelpListsEveryCharacterNoSimilarLeavesOut) {
    // The paragraph runs from the --no-similar entry to the next blank line.
    const std::string help = runCli({"--help"}).out;
    const std::size_t from = help.find("--no-similar");
    const std::size_t to = help.find("\n\n", from);
    // Checked before substr, so a help text without the option stops the test before the slice is
    // used.
    ASSERT_NE(from, std::string::npos);
    const std::string paragraph = help.substr(from, to - from);
    // The look-alike list is UTF-8. Each of its characters is re-encoded on its own and searched
    // for in the paragraph.
    const std::optional<std::u32string> listed = decodeUtf8(lookAlikeCharacters());
    ASSERT_TRUE(listed);
    for (const char32_t cp : *listed) {
        std::string character;
        appendUtf8(cp, character);
        // These two are invisible in print, so the help names them in words, and the test looks
        // for those words.
        if (cp == 0xA0)
            character = "неразрывный пробел";
        if (cp == 0xAD)
            character = "мягкий перенос";
        EXPECT_NE(paragraph.find(character), std::string::npos) << character;
    }
}

// The strength line under exclusions and minimums: log2 of the number of passwords written.
TEST(CliOutput, EntropyCountsThePasswordsThatCanBeWritten) {
    // The 519600 of the third case is 36^4 = 1 679 616 passwords, minus 26^4 = 456 976 with no
    // digit, minus 4·10·26^3 = 703 040 with exactly one digit.
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        // three digits left, two characters: log2 9
        {{"-d", "-x", "0123456", "-L", "2"}, "Стойкость одного пароля: 3.17 бит\n"},
        // 62 - 16 look-alikes = 46 characters: log2 46
        {{"-dlu", "-B", "-L", "1"}, "Стойкость одного пароля: 5.52 бит\n"},
        // at least two digits of four: log2 519600
        {{"-dl", "-m", "d=2", "-L", "4"}, "Стойкость одного пароля: 18.99 бит\n"},
        // and a letter too: 519600 - 10^4 all-digit passwords
        {{"-dl", "-g", "-m", "d=2", "-L", "4"}, "Стойкость одного пароля: 18.96 бит\n"},
        // a repeated minimum: the last one counts
        {{"-dl", "--min=d=3", "--min", "d=2", "-L", "4"}, "Стойкость одного пароля: 18.99 бит\n"},
    };
    // Each case adds -c 1 --entropy. The strength line goes to standard error and must be all that
    // is written there.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-c", "1", "--entropy"});
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.line) << args.front();
    }
}

// Every password written meets every minimum, here with one group's characters in the other
// symbols too.
TEST(CliOutput, EveryPasswordMeetsItsMinimums) {
    // '5' is both a digit and an other symbol, so a password such as "55AAAxyz" meets d=2 and o=2
    // with the same two characters.
    const CliRun run = runCli({"-dlu", "-o", "#5", "-m", "d=2", "-m", "u=3", "-m", "o=2", "-L", "8",
                               "-c", "3000", "--lf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out, false, "\n");
    ASSERT_EQ(lines.size(), 3000u);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 8u);
        const auto count = [&](auto holds) {
            return std::count_if(line.begin(), line.end(), holds);
        };
        EXPECT_GE(count([](char c) { return c >= '0' && c <= '9'; }), 2) << line;
        EXPECT_GE(count([](char c) { return c >= 'A' && c <= 'Z'; }), 3) << line;
        // The count of other symbols counts '5' as well, since a drawn '5' may stand for either
        // group.
        EXPECT_GE(count([](char c) { return c == '#' || c == '5'; }), 2) << line;
    }
}

// The name and the version on one line, whatever else is asked for; --help still comes first.
TEST(CliOutput, VersionIsTheNameAndTheVersionOnOneLine) {
    // --version wins over generating and over --entropy, wherever it stands among the options.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"-d", "--version", "--count", "5"}, {"--entropy", "--version"}}) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // KORVEL_VERSION joins the two literals, so the expected line is built at compile time.
        EXPECT_EQ(run.out, "korvel-cli " KORVEL_VERSION "\n");
    }
    // Together with --help, the output is the help text, not the version line.
    EXPECT_TRUE(runCli({"--version", "--help"}).out.starts_with("Использование:"));
}

// A command line that must be refused, with a piece of the message it must produce.
struct WrongUse {
    friend void PrintTo(const WrongUse& c, std::ostream* os) {
        *os << c.name << ": ";
        printArgs(c.args, os);
    }
    const char* name;
    std::vector<std::string> args;
    std::string said; // a part of the message: the option and what it expects
};

class WrongUseTable : public testing::TestWithParam<WrongUse> {};

// A refused run writes nothing to standard output. Its error text starts with the program name and
// ends by pointing to --help.
TEST_P(WrongUseTable, EndsWithStatusTwoAndARussianMessageNamingTheOption) {
    const WrongUse& c = GetParam();
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.status, CliApp::kWrongUse);
    EXPECT_EQ(run.out, "") << "nothing may be written on a wrong use";
    EXPECT_TRUE(run.err.starts_with("korvel-cli: ")) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nСправка: korvel-cli --help\n")) << run.err;
}

// The limits of --length and --count show in their messages. 18446744073709551615 is 2^64 − 1, so
// 18446744073709551616 is one past what --count accepts. In minimums_add_up_above_the_length, d=3
// and u=3 need 6 characters, one more than -L 5 gives.
INSTANTIATE_TEST_SUITE_P(
    Cli, WrongUseTable,
    testing::Values(
        WrongUse{"length_missing", {"--length"}, "ключу --length нужно значение: целое число"},
        WrongUse{
            "length_zero", {"--length", "0"}, "--length: ожидается целое число от 1 до 1000000"},
        WrongUse{
            "length_beyond_a_block", {"-L", "1000001"}, "до 1000000 (столько символов вмещает"},
        WrongUse{"length_word",
                 {"-L12a"},
                 "--length: ожидается целое число от 1 до 1000000 (столько символов вмещает один "
                 "блок вывода), а не «12a»"},
        WrongUse{"length_signed", {"--length=-5"}, "а не «-5»"},
        WrongUse{"length_blank", {"--length", " 5"}, "а не « 5»"},
        WrongUse{"count_zero",
                 {"--count=0"},
                 "--count: ожидается целое число от 1 до 18446744073709551615"},
        WrongUse{"count_beyond_64_bits", {"-c", "18446744073709551616"}, "--count: ожидается"},
        WrongUse{"count_missing", {"-d", "-c"}, "ключу --count нужно значение"},
        WrongUse{"encoding_unknown",
                 {"--encoding", "koi8-r"},
                 "--encoding: ожидается utf-8 или cp1251, а не «koi8-r»"},
        WrongUse{"other_control",
                 {"--other", "a\tb"},
                 "--other: управляющий символ U+0009 не допускается"},
        WrongUse{"other_c1_control", {"-o", "\xC2\x98"}, "--other: управляющий символ U+0098"},
        WrongUse{"other_outside_1251",
                 {"-o", "\xE2\x9C\x93"},
                 "--other: символа «✓» (U+2713) нет в кодовой странице 1251"},
        WrongUse{"other_outside_the_plane", {"-o", "\xF0\x9F\x94\x91"}, "(U+1F511) нет в кодовой"},
        WrongUse{"other_not_utf8", {"-o", "\xFF"}, "--other: текст не в кодировке UTF-8"},
        // Malformed UTF-8 that a lax decoder would take for characters the field allows.
        WrongUse{"other_overlong_two_bytes", {"-o", "\xC1\x80"}, "не в кодировке UTF-8"},
        WrongUse{"other_overlong_three_bytes", {"-o", "\xE0\x81\x80"}, "не в кодировке UTF-8"},
        WrongUse{"other_overlong_four_bytes", {"-o", "\xF0\x82\x84\x96"}, "не в кодировке UTF-8"},
        WrongUse{"other_high_surrogate", {"-o", "\xED\xA0\x80"}, "не в кодировке UTF-8"},
        WrongUse{"other_low_surrogate", {"-o", "a\xED\xBF\xBF"}, "не в кодировке UTF-8"},
        WrongUse{"other_beyond_unicode", {"-o", "\xF4\x90\x80\x80"}, "не в кодировке UTF-8"},
        WrongUse{"other_truncated_at_the_end", {"-o", "@\xE2\x84"}, "не в кодировке UTF-8"},
        WrongUse{"other_truncated_inside", {"-o", "\xD0@"}, "не в кодировке UTF-8"},
        WrongUse{"other_lone_continuation", {"-o", "\x80"}, "не в кодировке UTF-8"},
        WrongUse{"other_empty_alone", {"--other="}, "Выбери символы пароля!"},
        WrongUse{"flag_with_value", {"--digits=1"}, "ключ --digits не принимает значения"},
        WrongUse{"unknown_long", {"--digit"}, "неизвестный ключ «--digit»"},
        WrongUse{"unknown_short", {"-dj"}, "неизвестный ключ «-j»"},
        WrongUse{"unknown_cyrillic_short", {"-ж"}, "неизвестный ключ «-ж»"},
        WrongUse{"stray_argument", {"-d", "12"}, "лишний аргумент «12»"},
        WrongUse{"after_double_dash", {"--", "-d"}, "лишний аргумент «-d»"},
        WrongUse{"every_group_too_short",
                 {"-d", "-r", "-o", "@", "-g", "-L", "2"},
                 "--every-group: длина пароля 2 меньше числа выбранных групп символов (3); нужна "
                 "--length не меньше 3"},
        WrongUse{"settings_missing_file",
                 {"--settings=/nonexistent/Korvel.ini"},
                 "--settings: нет файла «/nonexistent/Korvel.ini»"},
        WrongUse{"settings_folder", {"--settings", "/"}, "--settings: «/» - не файл"},
        WrongUse{
            "settings_empty_name", {"--settings="}, "--settings: ожидается путь к файлу настроек"},
        WrongUse{"version_with_value", {"--version=2"}, "ключ --version не принимает значения"},
        WrongUse{"version_has_no_short_letter", {"-V"}, "неизвестный ключ «-V»"},
        WrongUse{"settings_no_default_file",
                 {"--settings"},
                 "--settings: не удалось найти файл настроек окна"},
        WrongUse{"exclude_not_utf8", {"-x", "\xFF"}, "--exclude: текст не в кодировке UTF-8"},
        // "е" and a combining diaeresis read as "ё", but would take out "е".
        WrongUse{"exclude_decomposed_yo",
                 {"-r", "-x", "е\xCC\x88"},
                 "--exclude: комбинируемый знак U+0308 после «е» не допускается: он сливается с "
                 "символом перед ним, и текст читается не так, как задан"},
        WrongUse{"exclude_lone_variation_selector",
                 {"-x", "\xEF\xB8\x8F"},
                 "--exclude: комбинируемый знак U+FE0F не допускается"},
        WrongUse{"exclude_zero_width_joiner",
                 {"-dl", "-x", "a\xE2\x80\x8D"},
                 "--exclude: невидимый символ U+200D не допускается: с ним текст читается не "
                 "так, как задан"},
        // A phrase would read as one word.
        WrongUse{"separator_zero_width_space",
                 {"--separator", "\xE2\x80\x8B"},
                 "--separator: невидимый символ U+200B не допускается"},
        WrongUse{"separator_soft_hyphen",
                 {"--separator=\xC2\xAD"},
                 "--separator: невидимый символ U+00AD не допускается"},
        WrongUse{"separator_lone_combining_mark",
                 {"--separator", "\xCC\x81"},
                 "--separator: комбинируемый знак U+0301 не допускается"},
        WrongUse{"separator_mark_after_a_dash",
                 {"--separator", "-\xCC\xB8"},
                 "--separator: комбинируемый знак U+0338 после «-» не допускается"},
        WrongUse{"separator_control", {"--separator", "\x1B"}, "--separator: управляющий символ"},
        WrongUse{"exclusions_leave_nothing",
                 {"-d", "-x", "0123456789"},
                 "--exclude: из выбранных символов не осталось ни одного"},
        WrongUse{"no_similar_leaves_nothing",
                 {"-o", "0O", "-B"},
                 "--no-similar: из выбранных символов не осталось ни одного"},
        WrongUse{"min_without_equals",
                 {"-m", "d2"},
                 "--min: ожидается ГРУППА=N, где ГРУППА - d, l, u, r, R или o, а N - целое "
                 "число от 0 до 100, а не «d2»"},
        WrongUse{"min_unknown_group", {"--min=x=1"}, "а не «x=1»"},
        WrongUse{"min_above_the_most", {"-d", "-m", "d=101", "-L", "200"}, "а не «d=101»"},
        WrongUse{"min_missing", {"-d", "-m"}, "ключу --min нужно значение: ГРУППА=N"},
        WrongUse{"min_group_not_chosen",
                 {"-d", "-m", "R=1"},
                 "--min R=1: группа R (--ru-upper) не выбрана"},
        WrongUse{"min_other_not_chosen",
                 {"-d", "-m", "o=2"},
                 "--min o=2: группа o (--other) не выбрана"},
        WrongUse{"min_above_the_length",
                 {"-dl", "-m", "d=6", "-L", "5"},
                 "--min d=6: нужен пароль не короче 6 символов, а длина пароля 5"},
        WrongUse{"minimums_add_up_above_the_length",
                 {"-dlu", "-m", "d=3", "-m", "u=3", "-L", "5"},
                 "--min d=3 --min u=3: нужен пароль не короче 6 символов, а длина пароля 5"},
        // 7 counts for both groups, but 3 + 4 - 3 is still more than 3
        WrongUse{"shared_characters_not_enough",
                 {"-d", "-o", "7@", "-m", "d=3", "-m", "o=4", "-L", "3"},
                 "нужен пароль не короче 4 символов"},
        WrongUse{"min_group_emptied",
                 {"-d", "-l", "-x", "0123456789", "-m", "d=1"},
                 "--min d=1: в группе d (--digits) не осталось символов после --exclude"},
        WrongUse{"every_group_group_emptied",
                 {"-d", "-l", "-B", "-x", "3479", "-g"},
                 "--every-group: в группе d (--digits) не осталось символов после --exclude и "
                 "--no-similar"},
        // (10/126)^20: one password in 10^22 would pass, as a bound of the digits alone says
        WrongUse{"rejection_almost_never_passes",
                 {"-dlurR", "-m", "d=20", "-L", "20"},
                 "--min d=20: подходит в среднем не больше одного пароля из 1.02e+22, а предел "
                 "- 2^26 = 67108864 символов на пароль; уменьшите минимумы или увеличьте длину"},
        // each group alone passes one password in 50, both together one in 4.3 million:
        // C(20, 10) (32/126)^20
        WrongUse{"rejection_of_two_minimums_together",
                 {"-dlurR", "-m", "r=10", "-m", "R=10", "-L", "20"},
                 "--min r=10 --min R=10: подходит в среднем лишь один пароль из 4.34e+06, и на "
                 "каждый ушло бы около 8.69e+07 случайных символов"}),
    [](const testing::TestParamInfo<WrongUse>& info) { return std::string(info.param.name); });

// The sink takes two writes and then refuses. Status kOutputFailed, a no-space message and the
// passwords written before the refusal are expected.
TEST(CliOutput, AFailedWriteEndsWithStatusOneAfterTheWholeBlocksBeforeIt) {
    ClockRandom source = fixedSource();
    StringSink out;
    out.acceptedWrites = 2;
    std::ostringstream err;
    CliApp app(source, out, err, [] { return std::filesystem::path(); });
    const std::vector<std::string> args{"-L", "10", "-c", "100000"};
    EXPECT_EQ(app.run(args), CliApp::kOutputFailed);
    EXPECT_EQ(err.str(), "korvel-cli: не удалось записать пароли: нет места на устройстве\n");
    // Only whole passwords, each with its line end, went out before the failure.
    ASSERT_FALSE(out.text.empty());
    // Every password here is 10 characters plus a line end, so 11 bytes with LF and 12 with CR LF.
    // A size that is a whole multiple of that means no password was cut off.
    EXPECT_EQ(out.text.size() % (10 + kNativeLineEnd.size()), 0u);
    // Both native line ends finish with '\n', so this holds on every platform.
    EXPECT_EQ(out.text.back(), '\n');
}

// A reader that closes early ends the run with kPipeClosed and no error message. Only the strength
// line, written before the refusal, is on standard error.
TEST(CliOutput, AClosedReaderEndsQuietly) {
    ClockRandom source = fixedSource();
    StringSink out;
    out.acceptedWrites = 1;
    out.refusal = {WriteResult::Kind::Closed, EPIPE};
    std::ostringstream err;
    CliApp app(source, out, err, [] { return std::filesystem::path(); });
    const std::vector<std::string> args{"-c", "1000000", "--entropy"};
    EXPECT_EQ(app.run(args), CliApp::kPipeClosed);
    // The default pool is 36 characters and passwords are 5 long: 5 · log2 36 = 25.85 bits.
    EXPECT_EQ(err.str(), "Стойкость одного пароля: 25.85 бит\n");
}

// A stream that takes nothing, as standard error closed or on a full disk.
class RefusingBuffer : public std::streambuf {
protected:
    // Each write through this buffer fails: overflow returns end-of-file and xsputn takes no
    // characters, so the stream using it goes bad at once.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char_type*, std::streamsize) override { return 0; }
};

// The strength line was asked for; lost, it fails the run as lost passwords do, before any are
// made.
TEST(CliOutput, ALostStrengthLineEndsWithStatusOne) {
    // The strength line is written before any password. When it cannot be written, the run fails
    // with kOutputFailed and standard output stays empty.
    ClockRandom source = fixedSource();
    StringSink out;
    RefusingBuffer refusing;
    std::ostream err(&refusing);
    CliApp app(source, out, err, [] { return std::filesystem::path(); });
    const std::vector<std::string> args{"-c", "3", "--entropy"};
    EXPECT_EQ(app.run(args), CliApp::kOutputFailed);
    EXPECT_EQ(out.text, "");
}

// Settings files as the window writes them: CR LF, code page 1251.
class SettingsFile : public testing::Test {
protected:
    // folder_ must be declared before ini_, since ini_'s initializer reads folder_.path() and
    // members are built in declaration order.
    TempFolder folder_;
    std::filesystem::path ini_ = folder_.path() / "Korvel.ini";

    // Each file starts with the [Option] section. The keys are written as given, so each case
    // supplies its own CR LF line ends.
    void write(std::string_view keys) { writeBytes(ini_, "[Option]\r\n" + std::string(keys)); }
    CliRun named(std::vector<std::string> args) {
        // --settings comes first, so the case's own options follow it and can override the file.
        args.insert(args.begin(), "--settings=" + test::utf8(ini_));
        return runCli(args);
    }
};

// The files below save 40 passwords of 300 characters: the run must write those, in code page
// 1251, with exactly the characters of the pool among them.
void expectPasswordsFrom(const CliRun& run, const std::string& pool) {
    // Here every character of the pool must appear in the output, not merely be allowed.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out, true, kNativeLineEnd);
    ASSERT_EQ(lines.size(), 40u);
    std::set<char> seen;
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), 300u);
        seen.insert(line.begin(), line.end());
    }
    EXPECT_EQ(seen, std::set<char>(pool.begin(), pool.end()));
}

// CB_S=1 makes the run load the rest of the file: Russian lowercase plus the other symbol, 40
// passwords of 300.
TEST_F(SettingsFile, LoadsTheChoicesTheWindowSaved) {
    write("CB_N=0\r\nCB_LS=0\r\nCB_LB=0\r\nCB_RS=1\r\nCB_RB=0\r\nCB_O=1\r\nCB_S=1\r\n"
          "KSimv=300\r\nKStrok=40\r\nOther=\xB9\r\n");
    expectPasswordsFrom(named({"--encoding", "cp1251"}), kRuLower + "\xB9");
}

// A file edited by hand: its control bytes and 0x98 are no password characters. No password
// holds them, the strength counts only what is drawn, and a text of nothing else is no choice.
TEST_F(SettingsFile, ControlBytesOfTheOtherSymbolsAreNeverDrawn) {
    // Only @, # and $ are drawable in this Other text. The control bytes, DEL and 0x98 among them,
    // must never show.
    write("CB_N=0\r\nCB_LS=0\r\nCB_O=1\r\nCB_S=1\r\nKSimv=300\r\nKStrok=40\r\n"
          "Other=@\x1B#\t\x07\x7F\x98$\x1F\r\n");
    expectPasswordsFrom(named({"--encoding", "cp1251"}), "@#$");
    // With -L 1, one character from {@, #, $} gives log2 3 = 1.58 bits. -b asks for the strength
    // line, as the expected error text shows.
    EXPECT_EQ(named({"-b", "-L", "1", "-c", "1"}).err, "Стойкость одного пароля: 1.58 бит\n");

    // An Other text made only of control bytes, with no group ticked, leaves nothing to draw:
    // status 2 and the prompt to choose characters.
    write("CB_N=0\r\nCB_LS=0\r\nCB_O=1\r\nCB_S=1\r\nOther=\x1B\x07\x98\r\n");
    const CliRun none = named({});
    EXPECT_EQ(none.status, 2);
    EXPECT_THAT(none.err, testing::HasSubstr("Выбери символы пароля!"));
    // Beside a group, with a character of every group asked for: the text is no group.
    write("CB_N=1\r\nCB_LS=0\r\nCB_O=1\r\nCB_S=1\r\nOther=\x1B\x07\x98\r\n");
    // --every-group succeeds with length 1, and the strength is log2 10 = 3.32 bits. The
    // control-only Other text counts as no group and adds nothing to the pool.
    const CliRun digits = named({"--every-group", "-L", "1", "-c", "5", "-b"});
    EXPECT_EQ(digits.status, 0) << digits.err;
    EXPECT_EQ(digits.err, "Стойкость одного пароля: 3.32 бит\n");
}

// A settings file's keys, the options added after it, and the pool, length and count its passwords
// must show.
struct Loaded {
    const char* name;
    std::string keys;
    std::vector<std::string> args;
    std::string pool;
    std::size_t length;
    std::size_t count;
};

class SettingsRules : public SettingsFile, public testing::WithParamInterface<Loaded> {};

// Unlike the shape test, this only requires each character to belong to the pool, not every pool
// character to appear.
TEST_P(SettingsRules, FollowTheWindowsLoading) {
    const Loaded& c = GetParam();
    write(c.keys);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--encoding", "cp1251"});
    const CliRun run = named(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out, true, kNativeLineEnd);
    ASSERT_EQ(lines.size(), c.count);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), c.length);
        for (const char ch : line)
            ASSERT_NE(c.pool.find(ch), std::string::npos) << line;
    }
}

// In counts_clamped, KSimv=5000 is brought down to 1024 and KStrok=-3 up to 1. In hex_and_words,
// "$10" reads as hexadecimal 16, while "many" leaves the count at its default of 10 and "word"
// leaves the digits ticked. In command_line_replaces_counts, -L 2000 from the command line is
// kept, though the file's counts could not exceed 1024.
INSTANTIATE_TEST_SUITE_P(
    Cli, SettingsRules,
    testing::Values(
        Loaded{"not_asked_to_load", "CB_S=0\r\nCB_N=0\r\nKSimv=9\r\n", {}, kDigits + kLower, 5, 10},
        Loaded{"gate_alone", "CB_S=1\r\n", {}, kDigits + kLower, 5, 10},
        Loaded{"counts_clamped",
               "CB_S=1\r\nKSimv=5000\r\nKStrok=-3\r\n",
               {},
               kDigits + kLower,
               1024,
               1},
        Loaded{"hex_and_words",
               "CB_S=1\r\nKSimv=$10\r\nKStrok=many\r\nCB_N=word\r\nCB_LS=0\r\n",
               {},
               kDigits,
               16,
               10},
        Loaded{"other_only_when_ticked",
               "CB_S=1\r\nCB_N=0\r\nCB_LS=0\r\nCB_LB=1\r\nOther=@\r\n",
               {},
               kUpper,
               5,
               10},
        Loaded{"command_line_replaces_groups",
               "CB_S=1\r\nCB_N=0\r\nCB_LB=1\r\nKSimv=12\r\nKStrok=3\r\n",
               {"-r"},
               kRuLower,
               12,
               3},
        Loaded{"command_line_replaces_counts",
               "CB_S=1\r\nCB_N=0\r\nKSimv=12\r\nKStrok=3\r\n",
               {"-L", "2000", "-c", "2"},
               kLower,
               2000,
               2}),
    [](const testing::TestParamInfo<Loaded>& info) { return std::string(info.param.name); });

// As Notepad saves it as "Unicode": UTF-16LE, with characters outside the code page elsewhere.
TEST_F(SettingsFile, ReadsAUtf16File) {
    // The comment line and the second section hold characters with no 1251 byte. The run must
    // still read [Option] and turn Other into its 1251 bytes.
    writeBytes(ini_, test::utf16LeFile(u"; ✓ 🔑\r\n[Option]\r\nCB_N=0\r\nCB_LS=0\r\nCB_RS=1\r\n"
                                       u"CB_O=1\r\nCB_S=1\r\nKSimv=300\r\nKStrok=40\r\n"
                                       u"Other=№€\r\n[Другое]\r\nx=日本\r\n"));
    expectPasswordsFrom(named({"--encoding", "cp1251"}), kRuLower + "\xB9\x88");
}

// A bare --settings, alone, as -s, followed by another option, or grouped in -ds, takes the path
// from the provider. The file's 4 passwords of digits show that it was read.
TEST_F(SettingsFile, ABareSettingsOptionReadsTheFileBesideTheProgram) {
    write("CB_S=1\r\nCB_N=1\r\nCB_LS=0\r\nKSimv=7\r\nKStrok=4\r\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--settings"}, {"-s"}, {"--settings", "-c", "4"}, {"-ds"}}) {
        const CliRun run = runCli(args, ini_);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = splitLines(run.out, false, kNativeLineEnd);
        ASSERT_EQ(lines.size(), 4u) << args.front();
        for (const std::string& line : lines)
            EXPECT_EQ(line.find_first_not_of(kDigits), std::string::npos) << line;
    }
}

TEST_F(SettingsFile, NoFileBesideTheProgramMeansTheFirstStartChoices) {
    // With no file at the provider's path, the run falls back on 10 passwords of 5 characters.
    const CliRun run = runCli({"--settings"}, ini_);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out, false, kNativeLineEnd);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front().size(), 5u);
}

TEST_F(SettingsFile, AFileAfterTheOptionIsTakenAsItsValue) {
    write("CB_S=1\r\nCB_N=1\r\nCB_LS=0\r\nKStrok=2\r\n");
    // A path after a bare --settings is taken as its value, not as a stray argument: the file's
    // KStrok=2 gives 2 lines.
    const CliRun run = runCli({"--settings", test::utf8(ini_)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(splitLines(run.out, false, kNativeLineEnd).size(), 2u);
}

// A file far larger than a settings file (1 GiB, sparse, so nothing is written) is refused
// before it is read, named or beside the program, with the wrong-use status and its name.
TEST_F(SettingsFile, AFileTooLargeForSettingsIsRefusedUnread) {
    write("CB_S=1\r\n");
    // resize_file extends the file to 2^30 bytes, as the comment above describes.
    std::filesystem::resize_file(ini_, std::uintmax_t{1} << 30);
    // Both ways of naming the file are refused with the wrong-use status, nothing on standard
    // output, and a message giving the path and the 4 MB limit.
    for (const CliRun& run : {named({}), runCli({"--settings"}, ini_)}) {
        EXPECT_EQ(run.status, CliApp::kWrongUse);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, testing::HasSubstr("«" + test::utf8(ini_) + "» больше 4 МБ"));
    }
}

} // namespace
} // namespace korvel
