// Passphrases: --words words of a --wordlist file, joined by --separator.

#include "cli/CliApp.h"
#include "cli/UsageError.h"
#include "cli/WordListFile.h"
#include "support/SeededRandom.h"
#include "support/StringSink.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvel {
namespace {

struct Parsed {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
};

class WordListReading : public testing::TestWithParam<Parsed> {};

TEST_P(WordListReading, KeepsEachWordOnceInTheOrderOfTheFile) {
    const Parsed& c = GetParam();
    EXPECT_EQ(WordListFile::fromBytes(c.bytes, "words.txt").words(), c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, WordListReading,
    testing::Values(
        Parsed{"blank_lines_repeats_and_spaces",
               "кот\n\nпёс\r\n  кот \n\t\nдом\t\n",
               {"кот", "пёс", "дом"}},
        Parsed{"byte_order_mark", "\xEF\xBB\xBFone\ntwo\n", {"one", "two"}},
        // not UTF-8, so code page 1251: "кот", "пёс"
        Parsed{"cp1251", "\xEA\xEE\xF2\r\n\xEF\xB8\xF1\r\n", {"кот", "пёс"}},
        Parsed{"no_last_line_end", "a\nb", {"a", "b"}},
        Parsed{"case_tells_words_apart", "Word\nword\n", {"Word", "word"}},
        Parsed{"inner_space_kept", "ice cream\nsoda\n", {"ice cream", "soda"}},
        // Read as the spaces they look like: one word where a reader sees one.
        Parsed{"no_break_spaces",
               "кот\u00A0\nкот\nice\u00A0cream\nice cream\n\u202F\u3000дом\n",
               {"кот", "ice cream", "дом"}},
        Parsed{"cp1251_no_break_space", "\xEA\xEE\xF2\xA0\r\n\xEA\xEE\xF2\r\nb\r\n", {"кот", "b"}}),
    [](const testing::TestParamInfo<Parsed>& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::string bytes;
    std::string said;
};

class WordListRefusal : public testing::TestWithParam<Refused> {};

TEST_P(WordListRefusal, SaysWhatIsWrongWithTheFile) {
    const Refused& c = GetParam();
    try {
        WordListFile::fromBytes(c.bytes, "words.txt");
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, WordListRefusal,
    testing::Values(
        Refused{"one_word_repeated", "кот\nкот\n\n",
                "в файле «words.txt» меньше двух разных слов (их 1)"},
        Refused{"empty", "", "меньше двух разных слов (их 0)"},
        Refused{"numbered_list", "11111\tabacus\n11112\tabdomen\n",
                "«words.txt», строка 1: управляющий символ U+0009"},
        Refused{"byte_without_a_character", "a\n\x98z\n", "строка 2: байт 0x98"},
        // Words that differ by these alone look alike: each would count as a word.
        Refused{"zero_width_space", "кот\nко\u200Bт\n",
                "«words.txt», строка 2: невидимый символ U+200B в слове не "
                "допускается: слова, которые различает только он, выглядят одинаково"},
        Refused{"byte_order_mark_inside", "one\n\uFEFFtwo\n", "строка 2: невидимый символ U+FEFF"},
        Refused{"right_to_left_override", "a\nb\u202Ec\n", "строка 2: невидимый символ U+202E"},
        Refused{"cp1251_soft_hyphen", "\xEA\xEE\xAD\xF2\r\n\xEA\xEE\xF2\r\n",
                "строка 1: невидимый символ U+00AD"},
        Refused{"combining_acute", "кот\nко\u0301т\n",
                "строка 2: комбинируемый знак U+0301 в слове не допускается"},
        Refused{"decomposed_yo", "пе\u0308с\nпес\n", "строка 1: комбинируемый знак U+0308"},
        Refused{"combining_grapheme_joiner", "a\nb\nc\u034F\n",
                "строка 3: комбинируемый знак U+034F"},
        Refused{"variation_selector", "a\u2764\uFE0F\nb\n", "строка 1: комбинируемый знак U+FE0F"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

class Passphrases : public testing::Test {
protected:
    test::TempFolder folder_;
    std::filesystem::path list_ = folder_.path() / "слова.txt";
    std::vector<std::string> words_{"кот", "пёс", "дом", "лес", "мир"};

    void writeList(std::string_view bytes) { test::writeBytes(list_, bytes); }
    void writeWords() {
        std::string text;
        for (const std::string& w : words_)
            text += w + "\n";
        writeList(text + "кот\n\n"); // a repeat and a blank line, which do not count
    }

    CliRun Run(std::vector<std::string> args) {
        for (std::string& arg : args)
            if (arg == "LIST")
                arg = test::utf8(list_);
        test::SeededRandom source(7);
        test::StringSink out;
        std::ostringstream err;
        CliApp app(source, out, err, [] { return std::filesystem::path(); });
        CliRun run;
        run.status = app.run(args);
        run.out = out.text;
        run.err = err.str();
        return run;
    }
};

// A list far larger than any word list (1 GiB, sparse) is refused before it is read, with the
// wrong-use status and its name, instead of taking seconds and gigabytes of memory.
TEST_F(Passphrases, AListTooLargeForWordsIsRefusedUnread) {
    writeWords();
    std::filesystem::resize_file(list_, std::uintmax_t{1} << 30);
    const CliRun run = Run({"--words", "4", "--wordlist", "LIST"});
    EXPECT_EQ(run.status, CliApp::kWrongUse);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--wordlist: файл «" + test::utf8(list_) + "» больше 8 МБ"),
              std::string::npos)
        << run.err;
}

std::vector<std::string> split(const std::string& text, std::string_view by) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(by, at);
        parts.push_back(text.substr(at, end - at));
        if (end == std::string::npos)
            return parts;
        at = end + by.size();
    }
}

// Every word of every passphrase comes from the list, each about as often as any other.
TEST_F(Passphrases, DrawEveryWordFromTheListUniformly) {
    writeWords();
    const CliRun run = Run({"--words", "4", "--wordlist", "LIST", "--count", "5000", "--lf"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = split(run.out, "\n");
    ASSERT_EQ(lines.back(), "") << "every line ends";
    lines.pop_back();
    ASSERT_EQ(lines.size(), 5000u);
    std::map<std::string, double> seen;
    for (const std::string& line : lines) {
        const std::vector<std::string> drawn = split(line, "-");
        ASSERT_EQ(drawn.size(), 4u) << line;
        for (const std::string& word : drawn) {
            ASSERT_NE(std::find(words_.begin(), words_.end(), word), words_.end()) << line;
            seen[word] += 1;
        }
    }
    // chi-square over the five words, 20000 draws: a fair draw exceeds 38 about once in 10^7 runs
    double chiSquare = 0;
    for (const std::string& word : words_)
        chiSquare += (seen[word] - 4000) * (seen[word] - 4000) / 4000;
    EXPECT_LT(chiSquare, 38.0);
}

TEST_F(Passphrases, TakeTheSeparatorTheEncodingAndTheLineEnd) {
    writeWords();
    const CliRun run = Run({"-w", "3", "-W", "LIST", "--separator", "·", "-c", "50", "--encoding",
                            "cp1251", "--crlf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> cp1251{"\xEA\xEE\xF2", "\xEF\xB8\xF1", "\xE4\xEE\xEC",
                                       "\xEB\xE5\xF1", "\xEC\xE8\xF0"};
    std::vector<std::string> lines = split(run.out, "\r\n");
    lines.pop_back();
    ASSERT_EQ(lines.size(), 50u);
    for (const std::string& line : lines) {
        const std::vector<std::string> drawn = split(line, "\xB7");
        ASSERT_EQ(drawn.size(), 3u) << line;
        for (const std::string& word : drawn)
            EXPECT_TRUE(cp1251.contains(word)) << word;
    }
}

TEST_F(Passphrases, StrengthIsTheWordsTimesLog2OfTheDifferentWords) {
    writeWords(); // 5 different words, 6 lines
    const CliRun run = Run({"-w", "6", "-W", "LIST", "-c", "1", "--entropy"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Стойкость одного пароля: 13.93 бит\n"); // 6 log2 5
}

// Six lines, three words to a reader: the strength is that of three.
TEST_F(Passphrases, WordsThatLookAlikeCountOnce) {
    writeList("кот\nкот\u00A0\nдом\n\u00A0дом\nлес\nлес\u2003\n");
    const CliRun run = Run({"-w", "4", "-W", "LIST", "-c", "1", "--entropy"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Стойкость одного пароля: 6.34 бит\n"); // 4 log2 3
}

struct WrongUse {
    const char* name;
    std::string list; // the file's bytes
    std::vector<std::string> args;
    std::string said;
};

class PassphraseWrongUse : public Passphrases, public testing::WithParamInterface<WrongUse> {};

TEST_P(PassphraseWrongUse, EndsWithStatusTwoBeforeWritingAnything) {
    const WrongUse& c = GetParam();
    writeList(c.list);
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, CliApp::kWrongUse);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
}

const std::string kList = "кот\nпёс\nдом\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, PassphraseWrongUse,
    testing::Values(
        WrongUse{"words_without_a_list", kList, {"-w", "3"}, "--words: нужен список слов"},
        WrongUse{"list_without_words", kList, {"-W", "LIST"}, "--wordlist: список слов нужен"},
        WrongUse{
            "separator_without_words", kList, {"--separator", " "}, "--separator: разделитель"},
        WrongUse{"no_words",
                 kList,
                 {"-w", "0", "-W", "LIST"},
                 "--words: ожидается целое число от 1 до 1000, а не «0»"},
        WrongUse{"too_many_words", kList, {"-w", "1001", "-W", "LIST"}, "а не «1001»"},
        WrongUse{"with_a_group",
                 kList,
                 {"-w", "3", "-W", "LIST", "-d"},
                 "--words: фразы из слов не сочетаются с ключами групп символов"},
        WrongUse{"with_length", kList, {"-w", "3", "-W", "LIST", "-L", "9"}, "с --length"},
        WrongUse{"with_minimum", kList, {"-w", "3", "-W", "LIST", "-m", "d=1"}, "с --min"},
        WrongUse{"with_exclusion", kList, {"-x", "a", "-w", "3", "-W", "LIST"}, "с --exclude"},
        WrongUse{"missing_file",
                 kList,
                 {"-w", "3", "-W", "/nonexistent/words.txt"},
                 "--wordlist: нет файла «/nonexistent/words.txt»"},
        WrongUse{"a_folder", kList, {"-w", "3", "-W", "/"}, "--wordlist: «/» - не файл"},
        WrongUse{"one_word",
                 "кот\r\nкот\r\n",
                 {"-w", "3", "-W", "LIST"},
                 "меньше двух разных слов (их 1)"},
        // "кот-пёс" + "дом" and "кот" + "пёс-дом" would both be "кот-пёс-дом"
        WrongUse{"separator_inside_words",
                 "кот\nпёс\nкот-пёс\nдом\n",
                 {"-w", "2", "-W", "LIST"},
                 "--separator: каждый символ разделителя «-» есть и в словах (например, в "
                 "«кот-пёс»)"},
        WrongUse{"empty_separator",
                 kList,
                 {"-w", "2", "-W", "LIST", "--separator="},
                 "--separator: без разделителя"},
        WrongUse{"control_separator",
                 kList,
                 {"-w", "2", "-W", "LIST", "--separator", "\t"},
                 "--separator: управляющий символ U+0009"},
        // A no-break space reads as a space, in the separator as in the words.
        WrongUse{"no_break_space_separator_beside_spaces",
                 "ice cream\nsoda\n",
                 {"-w", "2", "-W", "LIST", "--separator", "\u00A0"},
                 "--separator: каждый символ разделителя «\u00A0» есть и в словах (например, в "
                 "«ice cream»)"},
        WrongUse{"space_separator_beside_no_break_spaces",
                 "ice\u00A0cream\nsoda\n",
                 {"-w", "2", "-W", "LIST", "--separator", " "},
                 "(например, в «ice cream»)"},
        WrongUse{"zero_width_separator",
                 kList,
                 {"-w", "2", "-W", "LIST", "--separator", "\u200B"},
                 "--separator: невидимый символ U+200B не допускается"},
        WrongUse{"word_with_a_combining_mark",
                 "кот\nко\u0301т\n",
                 {"-w", "2", "-W", "LIST"},
                 "строка 2: комбинируемый знак U+0301"},
        WrongUse{"word_outside_cp1251",
                 "ok\n✓\n",
                 {"-w", "2", "-W", "LIST", "-e", "cp1251"},
                 "--encoding cp1251: в слове «✓» символ «✓» (U+2713)"}),
    [](const testing::TestParamInfo<WrongUse>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvel
