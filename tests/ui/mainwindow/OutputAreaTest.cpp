// The output area: centred lines that never hide a wide line's ends, the state a new batch
// leaves, and the keys it leaves to the window.

#include "ui/mainwindow/OutputArea.h"

#include "text/Cp1251.h"
#include "ui/look/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace korvel;

namespace {

// The window gives the area its monospace font at this size; the tests use the same one.
constexpr int kFontPixels = 13;

// lines random Latin passwords of chars letters each, joined by "\n" as the window passes them.
QString batch(int lines, int chars, quint32 seed = 1) {
    // A fixed seed makes each batch repeatable: the same arguments give the same text, and another
    // seed gives a different batch of the same shape.
    QRandomGenerator random(seed);
    QString text;
    // Room for every character plus one separator per line, one more than needed: for 40 x 1024
    // that is 40 * 1025 = 41000.
    text.reserve(lines * (chars + 1));
    for (int line = 0; line < lines; ++line) {
        if (line > 0)
            text += QLatin1Char('\n');
        for (int i = 0; i < chars; ++i)
            text += QLatin1Char(static_cast<char>('a' + random.bounded(26)));
    }
    return text;
}

// Stands in for the main window: records the keys that reach it, and holds a second control for
// Tab to move to.
class RecordingWindow : public QWidget {
public:
    // area and next are children of this window, so they are destroyed with it, and keys the area
    // does not handle propagate to this window's keyPressEvent.
    RecordingWindow() : area(this), next(this) {
        resize(400, 240);
        area.setGeometry(16, 16, 360, 166);
        // init() checks this font is fixed-pitch, so the tests can work out widths as a character
        // count times one advance.
        area.setFont(monoFont(kFontPixels));
        next.setGeometry(16, 200, 100, 24);
    }

    std::vector<QKeyCombination> keys;
    OutputArea area;
    QLineEdit next;

protected:
    // Records each key that reaches the window and does nothing else, so keys_data can tell
    // passed-on keys from handled ones.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->keyCombination()); }
};

// Edits that first make a line too wide and then take the excess away again.
enum class Edit { TypeThenDelete, TypeThenSplit, PasteThenUndo, DeleteAcrossLines, RemoveLastLine };

// Where the caret stands before the character at position, in viewport coordinates, taken from
// the line's own layout. (cursorRect() is no witness: for a centred line wider than the viewport
// it reports a left edge of 0 and a negative width.)
qreal xOf(const OutputArea& area, int position) {
    const QTextBlock block = area.document()->findBlock(position);
    // Laying the block out first gives it lines; without it lineForTextPosition can return an
    // invalid line for a block not yet drawn.
    area.document()->documentLayout()->blockBoundingRect(block); // lays the line out
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    // cursorToX is in document coordinates; subtracting the horizontal scroll value gives a
    // viewport x, so a value below 0 or above the viewport width is out of view.
    return line.cursorToX(position - block.position()) - area.horizontalScrollBar()->value();
}

qreal caretX(const OutputArea& area) {
    return xOf(area, area.textCursor().position());
}

int lineStart(const OutputArea& area, int line) {
    return area.document()->findBlockByNumber(line).position();
}

int lineEnd(const OutputArea& area, int line) {
    const QTextBlock block = area.document()->findBlockByNumber(line);
    // length() counts the block's separator, so subtracting one gives the position after the last
    // character: for "abc" at 0, 0 + 4 - 1 = 3.
    return block.position() + block.length() - 1;
}

// The middle of the character at position, in viewport coordinates (for lines that fit the view).
QPoint pointOn(const OutputArea& area, int position) {
    QTextCursor before(area.document());
    before.setPosition(position);
    QTextCursor after(area.document());
    after.setPosition(position + 1);
    const QRect left = area.cursorRect(before);
    // The character's middle is halfway between the caret positions before and after it, at the
    // caret's vertical centre.
    return QPoint((left.left() + area.cursorRect(after).left()) / 2, left.center().y());
}

// A mouse event for the area's viewport, delivered as the window system delivers it.
void sendMouse(OutputArea& area, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QWidget* viewport = area.viewport();
    // Events go straight to the viewport, where a scroll area takes its mouse input, with a global
    // position matching the local one.
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The characters that fit side by side between the document's margins.
int charsThatFit(const OutputArea& area) {
    // The document margin is taken off both sides; the floor keeps a partly fitting character out,
    // so fit characters fit and fit + 1 do not.
    const qreal room = area.viewport()->width() - 2 * area.document()->documentMargin();
    return static_cast<int>(
        std::floor(room / QFontMetricsF(area.font()).horizontalAdvance(QLatin1Char('0'))));
}

} // namespace

class OutputAreaTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shortLinesAreCentred_data();
    void shortLinesAreCentred();
    void wideLineReachableAtBothEnds_data();
    void wideLineReachableAtBothEnds();
    void lineThatJustFitsStaysCentred();
    void editsSwitchBetweenCentredAndLeft_data();
    void editsSwitchBetweenCentredAndLeft();
    void lineWiderThanItsLengthSuggestsIsNotClipped();
    void boxOrFontChangeRechecksTheWidth_data();
    void boxOrFontChangeRechecksTheWidth();
    void showBatchLeavesCaretAtStartAndViewAtTop_data();
    void showBatchLeavesCaretAtStartAndViewAtTop();
    void lineBreaksComeBackAsNewlines_data();
    void lineBreaksComeBackAsNewlines();
    void keys_data();
    void keys();
    void copyTakesTheSelection();
    void doubleClickTakesTheWholeRun_data();
    void doubleClickTakesTheWholeRun();
    void dragAfterDoubleClickGrowsByRuns_data();
    void dragAfterDoubleClickGrowsByRuns();
    void everyCharacterLeavesAsItStands_data();
    void everyCharacterLeavesAsItStands();
    void largeBatchRoundTrip_data();
    void largeBatchRoundTrip();

private:
    std::unique_ptr<RecordingWindow> window_;
};

void OutputAreaTest::init() {
    window_ = std::make_unique<RecordingWindow>();
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The width tests count characters times one advance; a proportional substitute font would
    // make them meaningless, so the run stops here instead.
    QVERIFY(QFontInfo(window_->area.font()).fixedPitch());
}

void OutputAreaTest::cleanup() {
    window_.reset();
}

void OutputAreaTest::shortLinesAreCentred_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("default batch, 10 x 5") << batch(10, 5);
    QTest::newRow("lines of different lengths") << QStringLiteral("a\nabcdefghij\nabc\n\nabcdefgh");
    QTest::newRow("Cyrillic") << QStringLiteral("абвгд\nЖЗИЙК");
}

void OutputAreaTest::shortLinesAreCentred() {
    QFETCH(QString, text);
    OutputArea& area = window_->area;
    area.showBatch(text);

    QVERIFY(area.linesCentred());
    const QFontMetricsF metrics(area.font());
    const int viewportWidth = area.viewport()->width();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        const qreal width = metrics.horizontalAdvance(lines[line]);
        // Centred means the line starts halfway into the leftover width: a 40 px line in a 340 px
        // viewport starts at 150. The 1.5 px allowance absorbs rounding of fractional advances.
        const qreal expected = (viewportWidth - width) / 2;
        const qreal left = xOf(area, lineStart(area, line));
        QVERIFY2(std::abs(left - expected) <= 1.5,
                 qPrintable(QStringLiteral("line %1 starts at %2, centred would be %3")
                                .arg(line)
                                .arg(left)
                                .arg(expected)));
    }
}

void OutputAreaTest::wideLineReachableAtBothEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("one line of 200") << batch(1, 200) << 0;
    QTest::newRow("batch 10 x 100, first line") << batch(10, 100) << 0;
    QTest::newRow("batch 10 x 100, last line") << batch(10, 100) << 9;
    QTest::newRow("batch 40 x 1024, line below the view") << batch(40, 1024) << 30;
    QTest::newRow("one wide line among short ones")
        << QStringLiteral("abc\n") + batch(1, 300) + QStringLiteral("\ndef") << 1;
}

void OutputAreaTest::wideLineReachableAtBothEnds() {
    QFETCH(QString, text);
    QFETCH(int, line);
    OutputArea& area = window_->area;
    area.showBatch(text);
    area.setFocus();

    const int viewportWidth = area.viewport()->width();
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(lineStart(area, line));
    area.setTextCursor(cursor);
    // Before End, the start of the line must be in view.
    QVERIFY(caretX(area) >= 0);
    QVERIFY(caretX(area) < viewportWidth);

    QTest::keyClick(&area, Qt::Key_End);
    QCOMPARE(area.textCursor().position(), lineEnd(area, line));
    // The caret after the last character, and the last character's start, are both in view.
    QVERIFY(caretX(area) <= viewportWidth);
    QVERIFY(caretX(area) >= 0);
    QVERIFY(xOf(area, lineEnd(area, line) - 1) >= 0);

    QTest::keyClick(&area, Qt::Key_Home);
    QCOMPARE(area.textCursor().position(), lineStart(area, line));
    QVERIFY(caretX(area) >= 0);
    // Home must scroll fully back, and centring must be off, since centring a line wider than the
    // view would put its start at a negative x.
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
    QVERIFY(!area.linesCentred());
}

void OutputAreaTest::lineThatJustFitsStaysCentred() {
    OutputArea& area = window_->area;
    const int fit = charsThatFit(area);

    // Lines of exactly fit characters stay centred with both ends in view; one character more
    // turns centring off while the start stays reachable.
    area.showBatch(batch(3, fit));
    QVERIFY(area.linesCentred());
    QVERIFY(xOf(area, 0) >= 0);
    QVERIFY(xOf(area, lineEnd(area, 0)) <= area.viewport()->width());

    area.showBatch(batch(3, fit + 1));
    QVERIFY(!area.linesCentred());
    QVERIFY(xOf(area, 0) >= 0);
}

void OutputAreaTest::editsSwitchBetweenCentredAndLeft_data() {
    QTest::addColumn<int>("edit");
    QTest::newRow("typed past the edge, then deleted") << int(Edit::TypeThenDelete);
    QTest::newRow("wide line split by Ctrl+Return") << int(Edit::TypeThenSplit);
    QTest::newRow("wide line pasted, then undone") << int(Edit::PasteThenUndo);
    QTest::newRow("wide line deleted with parts of its neighbours") << int(Edit::DeleteAcrossLines);
    // The layout remembers the widest line by its number, and that number is gone with it.
    QTest::newRow("wide last line removed with its break") << int(Edit::RemoveLastLine);
}

void OutputAreaTest::editsSwitchBetweenCentredAndLeft() {
    OutputArea& area = window_->area;
    area.showBatch(QStringLiteral("abc\ndef"));
    area.setFocus();
    QVERIFY(area.linesCentred());
    const int fit = charsThatFit(area);
    QFETCH(int, edit);

    QTextCursor cursor = area.textCursor();
    cursor.setPosition(lineEnd(area, 0));
    area.setTextCursor(cursor);
    switch (static_cast<Edit>(edit)) {
    case Edit::TypeThenDelete:
        QTest::keyClicks(&area, QString(fit, QLatin1Char('x')));
        QVERIFY(!area.linesCentred());
        QVERIFY(caretX(area) <= area.viewport()->width());
        // Every line flush left, however far the view has followed the caret sideways.
        QCOMPARE(xOf(area, lineStart(area, 1)), xOf(area, 0));
        // Shift+Home selects back to the line's start and Delete removes "abc" with all the x's,
        // leaving an empty first line.
        QTest::keyClick(&area, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(&area, Qt::Key_Delete);
        QCOMPARE(area.toPlainText(), QStringLiteral("\ndef"));
        break;
    case Edit::TypeThenSplit:
        QTest::keyClicks(&area, QString(fit, QLatin1Char('x')));
        QVERIFY(!area.linesCentred());
        // The line of fit + 3 characters is split at fit / 2 by Ctrl+Return, which the area turns
        // into a line break, leaving three lines each narrower than the view.
        cursor.setPosition(lineStart(area, 0) + fit / 2);
        area.setTextCursor(cursor);
        QTest::keyClick(&area, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(area.document()->blockCount(), 3);
        break;
    case Edit::PasteThenUndo:
        // 2 * fit letters after "abc"; undo must restore the exact text and with it centring.
        area.insertPlainText(batch(1, 2 * fit));
        QVERIFY(!area.linesCentred());
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(area.toPlainText(), QStringLiteral("abc\ndef"));
        break;
    case Edit::DeleteAcrossLines:
        area.insertPlainText(QStringLiteral("\n") + batch(1, 2 * fit) + QStringLiteral("\nxyz"));
        QVERIFY(!area.linesCentred());
        // The repaint lays out and draws the wide line before it is deleted, so the delete removes
        // a width already measured.
        area.repaint();
        cursor.setPosition(2);
        cursor.setPosition(lineStart(area, 2) + 1, QTextCursor::KeepAnchor);
        area.setTextCursor(cursor);
        QTest::keyClick(&area, Qt::Key_Delete);
        QCOMPARE(area.toPlainText(), QStringLiteral("abyz\ndef"));
        break;
    case Edit::RemoveLastLine:
        QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&area, Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+End and Ctrl+Return add a third line after "def", and fit + 1 x's make it just too
        // wide.
        QTest::keyClicks(&area, QString(fit + 1, QLatin1Char('x')));
        QVERIFY(!area.linesCentred());
        area.repaint();
        cursor.setPosition(lineEnd(area, 1));
        // From the end of "def" to the document's end selects the break and the whole wide line,
        // so Delete removes both and that line's number no longer exists.
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        area.setTextCursor(cursor);
        QTest::keyClick(&area, Qt::Key_Delete);
        QCOMPARE(area.toPlainText(), QStringLiteral("abc\ndef"));
        break;
    }

    // After each kind of edit centring is back, no sideways scroll range is left, and the last
    // line, "def", starts at its centred x within 1.5 px.
    QVERIFY(area.linesCentred());
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
    QCOMPARE(area.horizontalScrollBar()->maximum(), 0);
    const qreal def = QFontMetricsF(area.font()).horizontalAdvance(QStringLiteral("def"));
    const int last = area.document()->blockCount() - 1;
    QVERIFY(std::abs(xOf(area, lineStart(area, last)) - (area.viewport()->width() - def) / 2) <=
            1.5);
}

void OutputAreaTest::lineWiderThanItsLengthSuggestsIsNotClipped() {
    // Ten tabs count as ten characters but take ten tab stops; the layout itself notices.
    OutputArea& area = window_->area;
    area.showBatch(QStringLiteral("abc"));
    area.setFocus();
    area.insertPlainText(QStringLiteral("\n") + QString(10, QLatin1Char('\t')) +
                         QStringLiteral("end"));
    // By its length alone the line fits, so the area is still centred right after the insert; only
    // once a paint lays the tabs out does the measured width turn centring off, which QTRY_VERIFY
    // waits for.
    QVERIFY(area.linesCentred());
    area.repaint();
    QTRY_VERIFY(!area.linesCentred());
    QVERIFY(xOf(area, lineStart(area, 1)) >= 0);
    QTest::keyClick(&area, Qt::Key_End);
    QVERIFY(caretX(area) <= area.viewport()->width());
    // At the end of the line the caret and the start of the "d" of "end" must both be in view.
    QVERIFY(xOf(area, lineEnd(area, 1) - 1) >= 0);
}

void OutputAreaTest::boxOrFontChangeRechecksTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("narrower box") << 200 << 13;
    QTest::newRow("larger font") << 360 << 26;
}

void OutputAreaTest::boxOrFontChangeRechecksTheWidth() {
    QFETCH(int, width);
    QFETCH(int, pixelSize);
    OutputArea& area = window_->area;
    // Two thirds of what fits: the 200 px box fits well under two thirds as many characters, and
    // the doubled font half as many, so either change makes the lines too wide.
    const int chars = charsThatFit(area) * 2 / 3;
    area.showBatch(batch(5, chars));
    QVERIFY(area.linesCentred());

    area.resize(width, area.height());
    area.setFont(monoFont(pixelSize));
    QVERIFY(!area.linesCentred());
    QVERIFY(xOf(area, 0) >= 0);

    // Back to the first width and font, the lines fit again and centring must come back, so the
    // check runs both ways.
    area.resize(360, area.height());
    area.setFont(monoFont(kFontPixels));
    QVERIFY(area.linesCentred());
}

void OutputAreaTest::showBatchLeavesCaretAtStartAndViewAtTop_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<bool>("fits"); // the new batch fits the box, so nothing is left sideways
    QTest::newRow("scrolled to the end of a tall batch")
        << batch(200, 5) << batch(200, 5, 2) << true;
    QTest::newRow("scrolled sideways in a wide batch")
        << batch(50, 500) << batch(50, 500, 2) << false;
    QTest::newRow("wide batch, then a narrow one") << batch(50, 500) << batch(10, 5) << true;
    QTest::newRow("to an empty batch") << batch(50, 500) << QString() << true;
    QTest::newRow("to empty lines") << batch(50, 5) << QStringLiteral("\n\n") << true;
}

void OutputAreaTest::showBatchLeavesCaretAtStartAndViewAtTop() {
    QFETCH(QString, before);
    QFETCH(QString, batch);
    QFETCH(bool, fits);
    OutputArea& area = window_->area;
    area.showBatch(before);
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End and Shift+Left leave a selection at the far end with the view scrolled down or
    // sideways, the state a new batch must clear.
    QTest::keyClick(&area, Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(area.textCursor().hasSelection());
    QVERIFY(area.verticalScrollBar()->value() > 0 || area.horizontalScrollBar()->value() > 0);

    area.showBatch(batch);
    area.setFocus(); // as the window does
    QCOMPARE(area.toPlainText(), batch);
    QCOMPARE(area.textCursor().position(), 0);
    QVERIFY(!area.textCursor().hasSelection());
    QCOMPARE(area.verticalScrollBar()->value(), 0);
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
    // A wide new batch may keep a sideways scroll range; only its value must be 0.
    if (fits)
        QCOMPARE(area.horizontalScrollBar()->maximum(), 0);
    QVERIFY(caretX(area) >= 0);
    QVERIFY(area.cursorRect().top() >= 0);
    QVERIFY(area.hasFocus());
}

void OutputAreaTest::lineBreaksComeBackAsNewlines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    QTest::newRow("LF") << QStringLiteral("ab\ncd\nef") << QStringLiteral("ab\ncd\nef") << 3;
    // Each CR LF makes one line break, not two, and toPlainText gives back LF alone.
    QTest::newRow("CR LF counts once")
        << QStringLiteral("ab\r\ncd\r\nef") << QStringLiteral("ab\ncd\nef") << 3;
    // Two newlines make three lines, the last one empty.
    QTest::newRow("three empty passwords") << QStringLiteral("\n\n") << QStringLiteral("\n\n") << 3;
    QTest::newRow("one password, no break") << QStringLiteral("abc") << QStringLiteral("abc") << 1;
    // An empty batch still holds one empty line.
    QTest::newRow("no password") << QString() << QString() << 1;
}

void OutputAreaTest::lineBreaksComeBackAsNewlines() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    OutputArea& area = window_->area;
    area.showBatch(text);
    QCOMPARE(area.toPlainText(), shown);
    QCOMPARE(area.document()->blockCount(), lines);
}

void OutputAreaTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");      // the text after the key, typed between a and b
    QTest::addColumn<bool>("windowGetsIt"); // the key reached the window
    QTest::addColumn<bool>("focusMovesOn"); // the key moved the focus to the next control

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const QString untouched = QStringLiteral("ab");
    const QString broken = QStringLiteral("a\nb");
    QTest::newRow("Return") << int(Qt::Key_Return) << none << untouched << true << false;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << keypad << untouched << true << false;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << untouched << true << false;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier)
                                << untouched << true << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << broken << false
                                 << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter) << (keypad | Qt::ControlModifier) << broken
                                << false << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << untouched << true << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << untouched << false << true;
    QTest::newRow("letter") << int(Qt::Key_X) << none << QStringLiteral("axb") << false << false;
}

void OutputAreaTest::keys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, windowGetsIt);
    QFETCH(bool, focusMovesOn);
    OutputArea& area = window_->area;
    area.showBatch(QStringLiteral("ab"));
    area.setFocus();
    // Right moves the caret between "a" and "b", so a key that inserts shows as "axb" or "a\nb".
    QTest::keyClick(&area, Qt::Key_Right);

    QTest::keyClick(&area, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(area.toPlainText(), text);
    // The window's last recorded key must be this one; its modifiers are compared with the keypad
    // bit masked out, so only Shift, Ctrl and Alt must arrive as sent.
    const bool windowGotIt = !window_->keys.empty() && window_->keys.back().key() == key;
    QCOMPARE(windowGotIt, windowGetsIt);
    if (windowGotIt)
        QCOMPARE(window_->keys.back().keyboardModifiers() & ~Qt::KeypadModifier,
                 modifiers & ~Qt::KeypadModifier);
    // Only Tab moves focus on to next, instead of inserting a tab; every other row leaves focus in
    // the area.
    QCOMPARE(window_->next.hasFocus(), focusMovesOn);
}

void OutputAreaTest::copyTakesTheSelection() {
    OutputArea& area = window_->area;
    area.showBatch(QStringLiteral("abc\ndef"));
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&area, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc\ndef"));
}

// A double-click selects the run of non-blank characters under the pointer: the whole password,
// whatever it holds. Lines as the window shows them; the line and the character clicked.
void OutputAreaTest::doubleClickTakesTheWholeRun_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // -1: right of the line's last character
    QTest::addColumn<QString>("selected");
    // The no-break space does not end a run: clicking it or a letter beside it takes the whole "ab
    // cd".
    const QString nbsp(QChar(0x00A0));
    const QString mixed = QStringLiteral("----ipzv-cb-");
    QTest::newRow("letter among hyphens") << mixed << 0 << 6 << mixed;
    QTest::newRow("hyphen among letters") << mixed << 0 << 8 << mixed;
    QTest::newRow("letters") << QStringLiteral("ipzvcb") << 0 << 3 << QStringLiteral("ipzvcb");
    QTest::newRow("digits and signs")
        << QStringLiteral("12.5+7") << 0 << 1 << QStringLiteral("12.5+7");
    QTest::newRow("punctuation only")
        << QStringLiteral("@#$%&()[]{}") << 0 << 5 << QStringLiteral("@#$%&()[]{}");
    QTest::newRow("Cyrillic with a sign")
        << QStringLiteral("пароль№Ёж") << 0 << 2 << QStringLiteral("пароль№Ёж");
    QTest::newRow("no-break space clicked")
        << QStringLiteral("ab") + nbsp + QStringLiteral("cd") << 0 << 2
        << QStringLiteral("ab") + nbsp + QStringLiteral("cd");
    QTest::newRow("no-break space inside, letter clicked")
        << QStringLiteral("ab") + nbsp + QStringLiteral("cd") << 0 << 4
        << QStringLiteral("ab") + nbsp + QStringLiteral("cd");
    const QString lines = QStringLiteral("q-1\n----ipzv-cb-\n#Жz");
    QTest::newRow("start of a line") << lines << 1 << 0 << mixed;
    QTest::newRow("middle of a line") << lines << 1 << 5 << mixed;
    QTest::newRow("end of a line") << lines << 1 << 11 << mixed;
    // A click 12 px right of the line's end still falls on that line and takes its last run.
    QTest::newRow("right of a line's end") << lines << 1 << -1 << mixed;
    QTest::newRow("end of the last line") << lines << 2 << 2 << QStringLiteral("#Жz");
    QTest::newRow("start of the first line") << lines << 0 << 0 << QStringLiteral("q-1");
    QTest::newRow("one character") << QStringLiteral("a\n%\nb") << 1 << 0 << QStringLiteral("%");
    // Typed text with blanks: a run ends at a blank.
    QTest::newRow("between blanks")
        << QStringLiteral("ab c-d,e  f") << 0 << 5 << QStringLiteral("c-d,e");
}

void OutputAreaTest::doubleClickTakesTheWholeRun() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, selected);
    OutputArea& area = window_->area;
    area.showBatch(text);
    area.setFocus();
    QPoint at;
    if (column < 0) {
        QTextCursor end(area.document()->findBlockByNumber(line));
        end.movePosition(QTextCursor::EndOfBlock);
        // Right of the line's end pointOn has no character to aim at, so the point is taken from
        // the caret rectangle at the end of the block.
        at = area.cursorRect(end).center() + QPoint(12, 0);
    } else {
        at = pointOn(area, lineStart(area, line) + column);
    }
    QTest::mouseDClick(area.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(area.textCursor().selectedText(), selected);
}

// With the button still down after the double-click, the selection grows by whole runs, from
// the run first taken, either way.
void OutputAreaTest::dragAfterDoubleClickGrowsByRuns_data() {
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("selected");
    // Double-clicked on the "e" of "x+y d-e,f a-b.c"; the pointer moved to the character given.
    QTest::newRow("on to the next run") << 12 << QStringLiteral("d-e,f a-b.c");
    QTest::newRow("back to the run before") << 1 << QStringLiteral("x+y d-e,f");
    QTest::newRow("within the run") << 7 << QStringLiteral("d-e,f");
}

void OutputAreaTest::dragAfterDoubleClickGrowsByRuns() {
    QFETCH(int, to);
    QFETCH(QString, selected);
    OutputArea& area = window_->area;
    area.showBatch(QStringLiteral("x+y d-e,f a-b.c"));
    area.setFocus();
    // Position 6 is the "e" of "d-e,f" (x 0, + 1, y 2, blank 3, d 4, - 5, e 6).
    const QPoint at = pointOn(area, 6);
    sendMouse(area, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // No release follows the double-click, so the button is still held for the move that follows.
    sendMouse(area, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(area.textCursor().selectedText(), QStringLiteral("d-e,f"));
    // Moving to 12, inside "a-b.c", grows the selection to that run's end; moving to 1 grows it
    // back to the start of "x+y"; 7 stays inside the first run.
    const QPoint there = pointOn(area, to);
    sendMouse(area, QEvent::MouseMove, there, Qt::NoButton, Qt::LeftButton);
    sendMouse(area, QEvent::MouseButtonRelease, there, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(area.textCursor().selectedText(), selected);
}

// Every printable byte of code page 1251, from the blank to 0xFF (224 of them, in lines of 32 as
// a batch of such passwords shows), leaves the area as the character it stands for, whichever
// way it leaves: copied, cut, dragged, selected whole from the context menu and copied.
void OutputAreaTest::everyCharacterLeavesAsItStands_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+A, Ctrl+C") << QStringLiteral("copy");
    QTest::newRow("Ctrl+A, Ctrl+X") << QStringLiteral("cut");
    QTest::newRow("Ctrl+A, then dragged") << QStringLiteral("drag");
    QTest::newRow("select all from the menu, Ctrl+C") << QStringLiteral("menu");
}

void OutputAreaTest::everyCharacterLeavesAsItStands() {
    QFETCH(QString, how);
    QStringList lines;
    // Seven lines of 32 bytes, starting at 0x20, 0x40 and so on up to 0xE0, cover 0x20 to 0xFF: 7
    // * 32 = 224.
    for (int first = 0x20; first <= 0xE0; first += 32) {
        std::string bytes;
        for (int b = first; b < first + 32; ++b)
            bytes.push_back(static_cast<char>(b));
        lines.append(QString::fromStdU16String(korvel::decodeCp1251(bytes)));
    }
    // One character per byte, so every byte decoded to exactly one character.
    QCOMPARE(lines.join(QString()).size(), 224);
    const QString shown = lines.join(u'\n');
    OutputArea& area = window_->area;
    area.showBatch(shown);
    area.setFocus();
    // Clearing first means a clipboard left from an earlier row cannot pass as a copy of this
    // text.
    QApplication::clipboard()->clear();

    QString carried;
    if (how == QLatin1String("menu")) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                area.viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(area.viewport(), &click);
        // The menu is found as the active popup and its select-all action by object name, then
        // closed before the copy so the key goes to the area.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* selectAll = menu->findChild<QAction*>(QStringLiteral("select-all"));
        QVERIFY(selectAll != nullptr);
        selectAll->trigger();
        menu->close();
        QTest::keyClick(&area, Qt::Key_C, Qt::ControlModifier);
        carried = QApplication::clipboard()->text();
    } else {
        QTest::keyClick(&area, Qt::Key_A, Qt::ControlModifier);
        if (how == QLatin1String("copy")) {
            QTest::keyClick(&area, Qt::Key_C, Qt::ControlModifier);
            carried = QApplication::clipboard()->text();
        } else if (how == QLatin1String("cut")) {
            QTest::keyClick(&area, Qt::Key_X, Qt::ControlModifier);
            carried = QApplication::clipboard()->text();
            // A cut must also leave the area empty.
            QVERIFY(area.toPlainText().isEmpty());
        } else {
            const QPoint from = pointOn(area, lineStart(area, 3) + 5);
            sendMouse(area, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            // A press inside the whole-text selection and a 40 px move start a drag; the QDrag is
            // found among the area's children and its text read before the release ends it.
            sendMouse(area, QEvent::MouseMove, from + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
            const QList<QDrag*> drags = area.findChildren<QDrag*>();
            QCOMPARE(drags.size(), 1);
            carried = drags.front()->mimeData()->text();
            sendMouse(area, QEvent::MouseButtonRelease, from + QPoint(0, 40), Qt::LeftButton,
                      Qt::NoButton);
        }
    }
    QCOMPARE(carried, shown);
}

void OutputAreaTest::largeBatchRoundTrip_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("chars");
    QTest::newRow("1024 x 1024") << 1024 << 1024;
    QTest::newRow("9999 x 1") << 9999 << 1;
    QTest::newRow("1 x 9999") << 1 << 9999;
}

void OutputAreaTest::largeBatchRoundTrip() {
    QFETCH(int, lines);
    QFETCH(int, chars);
    OutputArea& area = window_->area;
    const QString text = batch(lines, chars);
    area.showBatch(text);
    // Every line must arrive as its own block, and the text must come back unchanged.
    QCOMPARE(area.document()->blockCount(), lines);
    QVERIFY(area.toPlainText() == text); // QCOMPARE would print megabytes on failure
    QCOMPARE(area.textCursor().position(), 0);
    // After a large batch the caret stays at the start and the first character is in view.
    QVERIFY(xOf(area, 0) >= 0);
}

QTEST_MAIN(OutputAreaTest)
#include "OutputAreaTest.moc"
