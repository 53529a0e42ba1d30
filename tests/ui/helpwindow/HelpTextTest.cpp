/*
 * Checks the help window's text, header, link addresses and first placement as plain values, with
 * no window and no application object. blocksOf cuts helpTextLines at empty and separator lines
 * into blocks. helpTextBlocks matches those blocks by index against the ordered blockCases table,
 * so the table and the text must list the same blocks in the same order. Each line is also sorted
 * into one of a few layout shapes and checked against the line before it. The header line, ASCII
 * lowering, link URLs and centring are compared with fixed expected values.
 */
#include "ui/helpwindow/HelpText.h"

#include "ui/app/MakerInfo.h"
#include "ui/desktop/WindowPlacement.h"
#include "ui/helpwindow/LinkText.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cstddef>
#include <vector>

using namespace korvel;

namespace {

// Five blanks and three hyphens, ending in a blank. It breaks blocks, and it must have two empty
// lines above it.
const QString kSeparator = QStringLiteral("     - - - ");

bool notEmpty(const QString& line) {
    return !line.isEmpty();
}

// A run of non-empty lines of the help text; the separator line belongs to none.
struct Block {
    qsizetype first = 0; // index of its first line
    QStringList lines;
};

// An empty or separator line closes the open block, and the next non-empty line opens a new one at
// its own index. For example, {"", "a", "b", "", sep, "c"} gives a block at 1 holding "a", "b" and
// one at 5 holding "c".
std::vector<Block> blocksOf(const QStringList& lines) {
    std::vector<Block> blocks;
    bool open = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i] == kSeparator) {
            open = false;
            continue;
        }
        if (!open)
            blocks.push_back({i, {}});
        blocks.back().lines << lines[i];
        open = true;
    }
    return blocks;
}

// The blocks of the help text in their order, each known by its opening words.
struct BlockCase {
    const char* name;
    QString opening;
    QStringList mustContain;
    // When true, the line right above the block's first line is the separator rather than an empty
    // line.
    bool underSeparator = false;
};

// Built once, on first call. Its order is the order of the blocks in the text, because rows refer
// to cases by index.
const std::vector<BlockCase>& blockCases() {
    static const std::vector<BlockCase> kCases = {
        {"purpose", QStringLiteral("Программа Korvel"), {}},
        {"how to generate",
         QStringLiteral("Чтобы получить пароли"),
         {QStringLiteral("(от 1 до 1024)")}},
        {"editing", QStringLiteral("После нажатия"), {}},
        {"copying", QStringLiteral("Понравившийся пароль"), {}},
        {"capacity", QStringLiteral("Текстовое поле"), {QStringLiteral("1024")}},
        {"keeping the settings", QStringLiteral("Чтобы настройки"), {}},
        {"disclaimer", QStringLiteral("Автор"), {}, true},
    };
    return kCases;
}

} // namespace

// The help window's texts, link texts and first placement, without any window.
class HelpTextTest : public QObject {
    Q_OBJECT
private slots:
    void helpTextShape();
    void helpTextLinesFollowTheLayout();
    void helpTextBlocks_data();
    void helpTextBlocks();
    void settingsCaptionIsQuotedAcrossTwoLines();
    void headerLine();
    void lowerAsciiLetters_data();
    void lowerAsciiLetters();
    void linksAreLoweredAndUnencoded();
    void centredOnDesktop_data();
    void centredOnDesktop();
};

void HelpTextTest::helpTextShape() {
    const QStringList lines = helpTextLines();
    // Five empty lines lie under the header; two end the text.
    const auto text = std::find_if(lines.begin(), lines.end(), notEmpty);
    // find_if stops at the first non-empty line, so its distance from begin is the number of
    // leading empty lines. The reverse iterators count the trailing ones the same way.
    QCOMPARE(text - lines.begin(), 5);
    QCOMPARE(std::find_if(lines.rbegin(), lines.rend(), notEmpty) - lines.rbegin(), 2);
    qsizetype longest = 0;
    for (const QString& line : lines) {
        // No line may hold a line break, so each element is exactly one displayed line.
        QVERIFY2(!line.contains(u'\n') && !line.contains(u'\r'), qPrintable(line));
        longest = std::max(longest, line.size());
    }
    QCOMPARE(longest, 53);
}

// Every line is one of the few shapes the layout allows, in a place where that shape may stand.
void HelpTextTest::helpTextLinesFollowTheLayout() {
    // The patterns are told apart by their leading blanks: exactly 5 and no hyphen, exactly 1, 5
    // then "- ", and exactly 7. A line with any other indent fails.
    static const QRegularExpression kParagraphStart(QStringLiteral("^ {5}[^ -]"));
    static const QRegularExpression kParagraphMore(QStringLiteral("^ [^ ]"));
    static const QRegularExpression kItemStart(QStringLiteral("^ {5}- [^ ]"));
    static const QRegularExpression kItemMore(QStringLiteral("^ {7}[^ ]"));

    enum class Shape { Empty, ParagraphStart, ParagraphMore, ItemStart, ItemMore, Separator };
    const QStringList lines = helpTextLines();
    Shape previous = Shape::Empty;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QByteArray where = QByteArray::number(i + 1) + ": " + line.toUtf8();
        Shape shape;
        if (line.isEmpty())
            shape = Shape::Empty;
        else if (line == kSeparator)
            shape = Shape::Separator;
        else if (kItemStart.match(line).hasMatch())
            shape = Shape::ItemStart;
        else if (kItemMore.match(line).hasMatch())
            shape = Shape::ItemMore;
        else if (kParagraphStart.match(line).hasMatch())
            shape = Shape::ParagraphStart;
        else if (kParagraphMore.match(line).hasMatch())
            shape = Shape::ParagraphMore;
        else
            QFAIL("no layout shape: " + where);
        // Non-empty lines may not end in a blank, apart from the separator, which does.
        QVERIFY2(shape == Shape::Empty || !line.endsWith(u' ') || shape == Shape::Separator,
                 where.constData());

        switch (shape) {
        case Shape::ParagraphStart:
            // After an empty line, or the disclaimer directly under the separator.
            QVERIFY2(previous == Shape::Empty || previous == Shape::Separator, where.constData());
            break;
        case Shape::ParagraphMore:
            QVERIFY2(previous == Shape::ParagraphStart || previous == Shape::ParagraphMore,
                     where.constData());
            break;
        // An item may follow a paragraph line or another item, but it never opens after an empty
        // line or the separator.
        case Shape::ItemStart:
            QVERIFY2(previous != Shape::Empty && previous != Shape::Separator, where.constData());
            break;
        // A continuation must come right after its item's first line, so an item is at most two
        // lines long.
        case Shape::ItemMore:
            QVERIFY2(previous == Shape::ItemStart, where.constData());
            break;
        case Shape::Separator:
            // The i >= 2 check keeps both lookbacks in range before the two lines above are
            // required to be empty.
            QVERIFY2(i >= 2 && lines[i - 1].isEmpty() && lines[i - 2].isEmpty(), where.constData());
            break;
        case Shape::Empty:
            break;
        }
        previous = shape;
    }
}

void HelpTextTest::helpTextBlocks_data() {
    // Rows carry only an index, and the body looks the case up again in blockCases.
    QTest::addColumn<std::size_t>("index");
    const std::vector<BlockCase>& cases = blockCases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void HelpTextTest::helpTextBlocks() {
    QFETCH(std::size_t, index);
    const BlockCase& expected = blockCases()[index];
    const QStringList lines = helpTextLines();
    const std::vector<Block> blocks = blocksOf(lines);
    // The table names every block, in order.
    QCOMPARE(blocks.size(), blockCases().size());
    const Block& block = blocks[index];
    QVERIFY2(block.lines.front().startsWith(QStringLiteral("     ") + expected.opening),
             qPrintable(block.lines.front()));
    // Paragraphs stand apart by an empty line; the disclaimer sits directly under the separator.
    QCOMPARE(lines[block.first - 1], expected.underSeparator ? kSeparator : QString());
    // The lines are joined with a newline, so each mustContain part must sit on a single line and
    // not be broken across lines.
    const QString text = block.lines.join(u'\n');
    for (const QString& part : expected.mustContain)
        QVERIFY2(text.contains(part), qPrintable(part));
}

void HelpTextTest::settingsCaptionIsQuotedAcrossTwoLines() {
    const std::vector<Block> blocks = blocksOf(helpTextLines());
    const auto settings = std::find_if(blocks.begin(), blocks.end(), [](const Block& b) {
        return b.lines.front().startsWith(QStringLiteral("     Чтобы настройки"));
    });
    QVERIFY(settings != blocks.end());
    const QStringList& block = settings->lines;
    const QString caption = QStringLiteral("\"Сохранять настройки при выходе из программы\"");
    // Joined back at the line break with a single blank, the caption reads whole.
    QString joined;
    for (const QString& line : block)
        joined += (joined.isEmpty() ? line : line.mid(1).prepend(u' '));
    QVERIFY(joined.contains(caption));
    const auto opening =
        std::find_if(block.begin(), block.end(), [](const QString& l) { return l.contains(u'"'); });
    QVERIFY(opening != block.end());
    QVERIFY2(!opening->contains(caption), "the caption should be broken across two lines");
}

void HelpTextTest::headerLine() {
    const QStringList lines = headerTextLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].isEmpty() && lines[1].isEmpty() && lines[2].isEmpty());
    const QString& line = lines[3];
    // The line is 96 characters: five blanks, the town, padding blanks, and 11 characters from
    // column 85 to the end.
    QCOMPARE(line.size(), 96);
    const QString town = QString::fromUtf16(kMakerTown);
    QVERIFY(line.startsWith(QStringLiteral("     ") + town));
    QCOMPARE(line.mid(85), QStringLiteral("август 2003"));
    // The padding runs from just after the town up to column 85. For a six-character town that is
    // mid(11, 74), and it must be blanks only.
    const QString gap = line.mid(5 + town.size(), 85 - 5 - town.size());
    QCOMPARE(gap, QString(gap.size(), u' '));
}

void HelpTextTest::lowerAsciiLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lowered");

    // Only A to Z are lowered. '@' and '[' sit just outside A to Z, and '`' and '{' just outside a
    // to z, so all four must stay as they are. Latin-1, Cyrillic and fullwidth capitals also stay.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("site") << QStringLiteral("Korvel.Example.ORG")
                          << QStringLiteral("korvel.example.org");
    QTest::newRow("neighbours of A and Z")
        << QStringLiteral("@AZ[`az{") << QStringLiteral("@az[`az{");
    QTest::newRow("latin-1 capitals stay")
        << QStringLiteral("ÉCOLE.ÄÖ") << QStringLiteral("École.ÄÖ");
    QTest::newRow("cyrillic stays")
        << QStringLiteral("ПОЧТА@Mail.RU") << QStringLiteral("ПОЧТА@mail.ru");
    QTest::newRow("fullwidth stays") << QStringLiteral("ＡB") << QStringLiteral("Ａb");
}

void HelpTextTest::lowerAsciiLetters() {
    QFETCH(QString, text);
    QFETCH(QString, lowered);
    QCOMPARE(korvel::lowerAsciiLetters(text), lowered);
}

void HelpTextTest::linksAreLoweredAndUnencoded() {
    // mailLink's toString shows the subject's blanks unencoded. The path is the lowered address,
    // the decoded query gives back the exact title, and toEncoded turns each blank into %20.
    QCOMPARE(siteLink().toString(), QStringLiteral("http://korvel.example.org"));
    const QString title = QStringLiteral("Korvel  ver 1.0");
    const QUrl mail = mailLink(title);
    QCOMPARE(mail.toString(),
             QStringLiteral("mailto:support@korvel.example.org?subject=Korvel  ver 1.0"));
    QCOMPARE(mail.path(), QStringLiteral("support@korvel.example.org"));
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), title);
    QVERIFY(mail.toEncoded().endsWith("?subject=Korvel%20%20ver%201.0"));
}

void HelpTextTest::centredOnDesktop_data() {
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");

    // The point is the desktop's origin plus half the spare room. Here (1024-400)/2 = 312 and
    // (768-450)/2 = 159.
    QTest::newRow("fits") << QRect(0, 0, 1024, 768) << QSize(400, 450) << QPoint(312, 159);
    // The spare halves 312.5 and 159.5 truncate to the same point as the row above.
    QTest::newRow("odd halves truncate")
        << QRect(0, 0, 1025, 769) << QSize(400, 450) << QPoint(312, 159);
    QTest::newRow("exactly the desktop")
        << QRect(0, 0, 800, 600) << QSize(800, 600) << QPoint(0, 0);
    // When the window is larger than the desktop on an axis, that axis starts at the desktop's
    // edge and goes no further.
    QTest::newRow("one pixel too big") << QRect(0, 0, 800, 600) << QSize(801, 601) << QPoint(0, 0);
    QTest::newRow("larger than desktop")
        << QRect(0, 0, 640, 480) << QSize(1000, 900) << QPoint(0, 0);
    // Only x is clamped, to 0. y is still centred: (480-80)/2 = 200.
    QTest::newRow("too wide only") << QRect(0, 0, 640, 480) << QSize(1000, 80) << QPoint(0, 200);
    QTest::newRow("two monitors") << QRect(0, 0, 3840, 1080) << QSize(400, 450)
                                  << QPoint(1720, 315);
    // The origin counts: -1920 + (3840-400)/2 = -200, and y = (1080-450)/2 = 315.
    QTest::newRow("monitor left of primary")
        << QRect(-1920, 0, 3840, 1080) << QSize(400, 450) << QPoint(-200, 315);
}

void HelpTextTest::centredOnDesktop() {
    QFETCH(QRect, desktop);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    QCOMPARE(korvel::centredOnDesktop(desktop, outer), expected);
}

// QTEST_APPLESS_MAIN builds no QApplication, so every function checked here must work without one.
QTEST_APPLESS_MAIN(HelpTextTest)
#include "HelpTextTest.moc"
