// Drives the real main window with key and mouse events on the offscreen platform.

#include "ui/mainwindow/MainWindow.h"

#include "generation/CharacterPool.h"
#include "generation/Options.h"
#include "generation/PasswordBatch.h"
#include "support/ClockRandom.h"
#include "support/DefaultOther.h"
#include "support/MainControls.h"
#include "support/TestDesktop.h"
#include "support/TestWindows.h"
#include "text/Cp1251.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/Beep.h"
#include "ui/desktop/FilePath.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/look/Fonts.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/CountFieldButton.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace korvel;

namespace {

// The text the window reports when no character can be drawn; the empty-pool test compares it with
// the captured message exactly, so it must match the window's own string character for character.
const QString kEmptyPoolMessage = QStringLiteral("Выбери символы пароля!");

// One message the window reported, as the hook set in init records it, so a test can check how
// many messages there were and the text and icon of each.
struct Message {
    QString text;
    QMessageBox::Icon icon;
};

// Both the window's random source (see open) and expectedBatch use this clock, and it returns the
// same instant on every call, so both sources draw the same sequence and a generated batch can be
// compared character by character.
std::chrono::system_clock::time_point fixedClock() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1234567));
}

// What the window must show for a batch drawn from the fixed clock.
QString expectedBatch(const korvel::Options& options) {
    // A second source over the same fixed clock, independent of the window's, so it repeats
    // exactly the draws the window made for one batch.
    korvel::ClockRandom source(fixedClock);
    // The batch comes back as code page 1251 bytes; it is decoded to UTF-16 so it can be compared
    // with the output area's text.
    std::string bytes = korvel::generateBatch(options, korvel::buildPool(options), source);
    QString text = QString::fromStdU16String(korvel::decodeCp1251(bytes));
    // The output area's plain text separates lines with a bare line feed, so each CR LF pair is
    // reduced to match it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

// Each test function opens a fresh window through open. QtTest runs init before and cleanup after
// every test function and every data row, so the hooks, the message list and the settings file
// start over each time.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole run; init deletes Korvel.ini from it, so each test
    // starts without a settings file unless it writes one.
    QTemporaryDir dir_;
    // Holds the main and help windows of the current test; open replaces the pair and cleanup
    // destroys it.
    test::TestWindows windows_;
    // Filled by the message hook, in the order the window reported the messages.
    QList<Message> messages_;
    // Counted by the beep hook and reset to zero in init.
    int beeps_ = 0;

    QString iniPath() const { return dir_.filePath(QStringLiteral("Korvel.ini")); }

    // Truncate makes the given bytes the whole file, even if an earlier step of the same test left
    // a longer one.
    void writeIni(const QByteArray& content) {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray readIni() const {
        QFile file(iniPath());
        // A missing or unreadable file gives an empty array, so a comparison with the expected
        // bytes fails instead of erroring.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A window over the given settings file, shown and active as after start-up.
    MainWindow& open(const std::filesystem::path& settings) {
        // Every window gets a ClockRandom over fixedClock, which makes each batch reproducible
        // through expectedBatch.
        windows_ =
            test::openTestWindows(settings, std::make_unique<korvel::ClockRandom>(fixedClock));
        // Focus and key clicks depend on the window being active. A timeout only warns, so the
        // test's own checks report what went wrong.
        if (!QTest::qWaitForWindowActive(windows_.main.get()))
            qWarning("main window did not become active");
        return *windows_.main;
    }
    // The usual case: the window reads and writes Korvel.ini in the temporary folder.
    MainWindow& open() { return open(toFilePath(iniPath())); }

    // findChild searches only the window's descendants, so the name "mainWindow" is mapped to the
    // window itself. An unknown name gives a null pointer.
    QWidget* named(const QString& name) const {
        return name == QLatin1String("mainWindow") ? windows_.main.get()
                                                   : windows_.main->findChild<QWidget*>(name);
    }

    static QString focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QFile::remove(iniPath());
        messages_.clear();
        beeps_ = 0;
        // The lambdas capture this and record into the test's own fields; cleanup clears both
        // hooks so that nothing calls them after the test.
        setMessageHook([this](const QString& text, QMessageBox::Icon icon) {
            messages_.append({text, icon});
        });
        setBeepHook([this] { ++beeps_; });
        // Set before the window is created; the start-up test expects the window title built from
        // it.
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
    }

    void cleanup() {
        // Turned off so that the close done while destroying does not also make Qt delete the
        // window, leaving deletion to windows_.destroy().
        if (windows_.main)
            windows_.main->setAttribute(Qt::WA_DeleteOnClose, false);
        windows_.destroy();
        setMessageHook({});
        setBeepHook({});
    }

    // With no settings file the window shows the built-in defaults: digits and Latin lower case
    // ticked, everything else cleared, a length of 5 and a count of 10.
    void startWithoutFile_showsTheStartChoices() {
        MainWindow& w = open();
        const test::MainControls c(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Korvel  ver 1.0"));
        // The fixed normal size; maximisedWindowIsPaintedWhole expects the same size after a
        // return from maximised.
        QCOMPARE(w.size(), QSize(392, 409));
        QVERIFY(c.groupBox(CharacterGroup::Digits)->isChecked());
        QVERIFY(c.groupBox(CharacterGroup::LatinLower)->isChecked());
        for (QCheckBox* off :
             {c.groupBox(CharacterGroup::LatinUpper), c.groupBox(CharacterGroup::RussianLower),
              c.groupBox(CharacterGroup::RussianUpper), c.otherBox, c.saveBox})
            QVERIFY2(!off->isChecked(), qPrintable(off->objectName()));
        QVERIFY(!c.otherField->isEnabled());
        QCOMPARE(c.otherField->text(), QString::fromStdU16String(test::kDefaultOtherText));
        QCOMPARE(c.lengthField->text(), QStringLiteral("5"));
        QCOMPARE(c.countField->text(), QStringLiteral("10"));
        QVERIFY(c.outputArea->toPlainText().isEmpty());
        // At start-up the focus rests on the first character box.
        QCOMPARE(focusName(), QStringLiteral("digitsBox"));
    }

    // Out-of-range numbers in the file are clamped on load: KSimv=5000 shows as 1024 in the length
    // field and KStrok=0 shows as 1 in the count field.
    void startWithSavedChoices_restoresThem() {
        // The other-symbols text in code page 1251: "Ёж#" (A8 E6 23).
        writeIni("[Option]\r\nCB_N=0\r\nCB_LS=0\r\nCB_LB=1\r\nCB_RS=1\r\nCB_RB=0\r\nCB_O=1\r\n"
                 "CB_S=1\r\nKSimv=5000\r\nKStrok=0\r\nOther=\xA8\xE6#\r\n");
        MainWindow& w = open();
        const test::MainControls c(w);
        QVERIFY(!c.groupBox(CharacterGroup::Digits)->isChecked());
        QVERIFY(c.groupBox(CharacterGroup::LatinUpper)->isChecked());
        QVERIFY(c.groupBox(CharacterGroup::RussianLower)->isChecked());
        QVERIFY(c.otherBox->isChecked());
        QVERIFY(c.saveBox->isChecked());
        // Other symbols are ticked in the file, so their field starts enabled.
        QVERIFY(c.otherField->isEnabled());
        QCOMPARE(c.otherField->text(), QStringLiteral("Ёж#"));
        QCOMPARE(c.lengthField->text(), QStringLiteral("1024"));
        QCOMPARE(c.countField->text(), QStringLiteral("1"));
    }

    // Korvel.ini edited by hand: control bytes and 0x98 in the other symbols. The field shows
    // what a password may hold, no password holds the rest, and a save gives the file back as
    // it was until the text is edited.
    void handEditedOtherSymbols_neverDrawnAndKept() {
        const QByteArray saved("[Option]\r\nCB_N=0\r\nCB_LS=0\r\nCB_LB=0\r\nCB_RS=0\r\nCB_RB=0\r\n"
                               "CB_O=1\r\nCB_S=1\r\nKSimv=300\r\nKStrok=40\r\n"
                               "Other=@\x1B#\t\x07\x7F\x98$\x1F\r\n");
        writeIni(saved);
        MainWindow& w = open();
        const test::MainControls c(w);
        // Only the three printable symbols reach the field; the control bytes and 0x98 are dropped
        // from the display.
        QCOMPARE(c.otherField->text(), QStringLiteral("@#$"));
        QTest::mouseClick(c.generateButton, Qt::LeftButton);
        const QString batch = c.outputArea->toPlainText();
        // KStrok=40 and KSimv=300 give 40 lines joined by 39 breaks with none after the last, so
        // the text is 40 * 300 + 39 = 12039 characters long.
        QCOMPARE(batch.count(u'\n'), 39);
        QCOMPARE(batch.size(), 40 * 300 + 39);
        // Every character is one of the field's three symbols or a line break, so none of the
        // hidden bytes is ever drawn.
        for (const QChar ch : batch)
            QVERIFY2(QStringLiteral("@#$\n").contains(ch),
                     qPrintable(QString::number(ch.unicode())));
        // With 12000 characters drawn under the fixed clock, each of the three symbols turns up at
        // least once.
        for (const QChar ch : QStringLiteral("@#$"))
            QVERIFY(batch.contains(ch));
        // Save is ticked (CB_S=1), so closing writes the settings; the untouched text comes back
        // byte for byte, hidden bytes included.
        w.close();
        QCOMPARE(readIni(), saved);

        MainWindow& again = open();
        const test::MainControls edited(again);
        // end(false) puts the caret after the last symbol without selecting, so the typed x is
        // appended rather than replacing the text.
        edited.otherField->end(false);
        QTest::keyClick(edited.otherField, Qt::Key_X);
        again.close();
        // Once the text is edited, the saved value is what the field shows plus the x, and the
        // hidden bytes are gone.
        QVERIFY2(readIni().endsWith("Other=@#$x\r\n"), readIni().constData());
    }

    void otherSymbolsField_followsItsBox_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse click") << "click";
        QTest::newRow("Space") << "space";
    }
    void otherSymbolsField_followsItsBox() {
        QFETCH(QString, how);
        MainWindow& w = open();
        const test::MainControls c(w);
        const QString before = c.otherField->text();
        // Starting from cleared, three toggles give on, off, on. The field's enabled state follows
        // the box each time, and its text is never cleared or changed.
        for (bool expected : {true, false, true}) {
            if (how == QLatin1String("click")) {
                // x = 5 at half the height lands on the indicator at the box's left edge.
                QTest::mouseClick(c.otherBox, Qt::LeftButton, {},
                                  QPoint(5, c.otherBox->height() / 2));
            } else {
                // Space acts only on the focused box, so the focus is set first.
                c.otherBox->setFocus(Qt::TabFocusReason);
                QTest::keyClick(c.otherBox, Qt::Key_Space);
            }
            QCOMPARE(c.otherBox->isChecked(), expected);
            QCOMPARE(c.otherField->isEnabled(), expected);
            QCOMPARE(c.otherField->text(), before);
        }
    }

    // The other-symbols field takes part in the Tab order only while enabled. Each cycle starts
    // and ends on digitsBox, which shows that Tab wraps round.
    void tabCycle_data() {
        QTest::addColumn<bool>("otherOn");
        QTest::addColumn<QStringList>("cycle");
        const QStringList tail{"lengthField",    "countField", "saveBox",     "outputArea",
                               "generateButton", "helpButton", "closeButton", "digitsBox"};
        const QStringList head{"digitsBox",       "latinLowerBox",   "latinUpperBox",
                               "russianLowerBox", "russianUpperBox", "otherBox"};
        // 14 stops with the field left out and 15 with it.
        QTest::newRow("other symbols off") << false << head + tail;
        QTest::newRow("other symbols on") << true << head + QStringList{"otherField"} + tail;
    }
    void tabCycle() {
        QFETCH(bool, otherOn);
        QFETCH(QStringList, cycle);
        MainWindow& w = open();
        const test::MainControls c(w);
        // Set directly rather than clicked; otherSymbolsField_followsItsBox shows that the field's
        // enabled state follows the box either way.
        c.otherBox->setChecked(otherOn);
        c.groupBox(CharacterGroup::Digits)->setFocus(Qt::TabFocusReason);
        QStringList forward{focusName()};
        // The first entry is the starting focus, so cycle.size() - 1 Tab presses visit the rest.
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusName();
        }
        QCOMPARE(forward, cycle);
        // The forward run ends on digitsBox, which is also the first entry of the reversed list,
        // so Backtab must retrace the same stops in reverse order.
        QStringList backward{focusName()};
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusName();
        }
        // cycle is this function's own copy from QFETCH, so reversing it in place changes no other
        // row.
        std::reverse(cycle.begin(), cycle.end());
        QCOMPARE(backward, cycle);
    }

    // The arrow keys move focus among the controls of one group and wrap at its ends. Up from
    // digitsBox wraps to otherBox because otherField is disabled at start; saveBox has no sibling
    // and keeps the focus.
    void arrowKeys_moveAmongSiblings_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("down in the group") << "digitsBox" << int(Qt::Key_Down) << "latinLowerBox";
        QTest::newRow("right in the group")
            << "latinUpperBox" << int(Qt::Key_Right) << "russianLowerBox";
        QTest::newRow("up wraps past the disabled field")
            << "digitsBox" << int(Qt::Key_Up) << "otherBox";
        QTest::newRow("left from Generate")
            << "generateButton" << int(Qt::Key_Left) << "outputArea";
        QTest::newRow("right from Close wraps")
            << "closeButton" << int(Qt::Key_Right) << "lengthField";
        QTest::newRow("alone in its group") << "saveBox" << int(Qt::Key_Down) << "saveBox";
    }
    void arrowKeys_moveAmongSiblings() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        open();
        // The key goes to the widget that holds the focus, as it would when typed.
        named(from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(named(from), Qt::Key(key));
        QCOMPARE(focusName(), to);
    }

    // Some desktops' platform themes (GNOME's, and the gtk3 theme) list Return and Enter among the
    // keys that press a focused button-like control, so a stock check box toggles on Enter. Under
    // such a theme the key table below shows that the window's own boxes leave Enter to the window
    // all the same; in the ordinary run there is nothing to see here.
    void themePressesButtonsOnEnter() {
        // A test desktop must be named; without one the default platform theme is in use and there
        // is nothing to show.
        if (test::testDesktop().isEmpty())
            QSKIP("the default platform theme leaves Enter to the window");
        // A non-empty text names the theme that was asked for and not found; it becomes the skip
        // reason.
        if (const QString missing = test::missingPlatformTheme(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // A stock check box in a window of its own, so the theme's own behaviour is seen apart
        // from MainWindow's handling.
        QWidget host;
        auto* box = new QCheckBox(QStringLiteral("stock"), &host);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // Fails when the theme does not press a check box on Enter, because then the check-box
        // rows of dialogKeys would not cover the case they exist for.
        QVERIFY2(box->isChecked(), "this run's platform theme does not press a check box on Enter");
    }

    // Enter and Escape by focused control: which command the key runs.
    void dialogKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        // Plain Enter runs the command given for the focused control; Escape closes whatever has
        // the focus.
        const struct {
            const char* focus;
            const char* enter;
        } rows[] = {
            {"digitsBox", "generate"},      {"saveBox", "generate"},    {"otherField", "generate"},
            {"lengthField", "generate"},    {"countField", "generate"}, {"outputArea", "generate"},
            {"generateButton", "generate"}, {"helpButton", "help"},     {"closeButton", "close"},
        };
        // Each focused control gives seven rows: Enter, keypad Enter and Escape with their
        // commands, and four modified keys that must run nothing.
        for (const auto& row : rows) {
            const QByteArray f(row.focus);
            QTest::newRow(f + " Enter") << row.focus << int(Qt::Key_Return) << 0 << row.enter;
            // A real keypad Enter carries KeypadModifier, so the row sends it the same way.
            QTest::newRow(f + " keypad Enter")
                << row.focus << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << row.enter;
            QTest::newRow(f + " Escape") << row.focus << int(Qt::Key_Escape) << 0 << "close";
            // With Shift, Ctrl or Alt held Enter is no dialog key: no button runs, whichever
            // has the focus (Ctrl+Enter starts a line in the output area, which is no batch).
            QTest::newRow(f + " Shift+Enter")
                << row.focus << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "none";
            QTest::newRow(f + " Ctrl+Enter")
                << row.focus << int(Qt::Key_Return) << int(Qt::ControlModifier) << "none";
            QTest::newRow(f + " Alt+Enter")
                << row.focus << int(Qt::Key_Return) << int(Qt::AltModifier) << "none";
            QTest::newRow(f + " Ctrl+keypad Enter")
                << row.focus << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier)
                << "none";
            QTest::newRow(f + " Alt+Escape")
                << row.focus << int(Qt::Key_Escape) << int(Qt::AltModifier) << "none";
        }
    }
    void dialogKeys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        MainWindow& w = open();
        const test::MainControls c(w);
        // Ticked so that otherField is enabled and can take focus. The start-up groups are still
        // ticked, so Generate gives a non-empty batch.
        c.otherBox->setChecked(true);
        QSignalSpy closed(&w, &MainWindow::closed);
        QWidget* target = named(focus);
        target->setFocus(Qt::TabFocusReason);
        // Checked before the key is sent, so a row can never pass while testing some other
        // control.
        QCOMPARE(focusName(), focus);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // A batch, not a bare line break.
        const bool generated = !c.outputArea->toPlainText().trimmed().isEmpty();
        const bool helped = windows_.help->isVisible();
        // Exactly one closed signal means the key closed the window.
        const bool closedNow = closed.count() == 1;
        QCOMPARE(generated, command == QLatin1String("generate"));
        QCOMPARE(helped, command == QLatin1String("help"));
        QCOMPARE(closedNow, command == QLatin1String("close"));
        // The window is hidden exactly when it has closed.
        QCOMPARE(w.isVisible(), !closedNow);
    }

    void ctrlEnterInOutput_insertsLineBreak() {
        MainWindow& w = open();
        const test::MainControls c(w);
        // Return on the Generate button produces a batch, as the dialogKeys rows show.
        QTest::keyClick(c.generateButton, Qt::Key_Return);
        const QString batch = c.outputArea->toPlainText();
        // After a batch the caret is at position 0, so the break inserted by Ctrl+Enter goes in
        // front of the whole batch.
        QTest::keyClick(c.outputArea, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(c.outputArea->toPlainText(), QStringLiteral("\n") + batch);
    }

    void generate_leavesTextCaretAndFocus() {
        MainWindow& w = open();
        const test::MainControls c(w);
        c.groupBox(CharacterGroup::RussianUpper)->setChecked(true);
        // 300 passwords of 700 characters: long enough to scroll, which the scroll checks below
        // rely on.
        c.countField->setValue(300);
        c.lengthField->setValue(700);
        // A scrolled view and a selection from an earlier batch must not survive.
        QTest::mouseClick(c.generateButton, Qt::LeftButton);
        c.outputArea->selectAll();
        c.outputArea->verticalScrollBar()->setValue(c.outputArea->verticalScrollBar()->maximum());
        QTest::mouseClick(c.generateButton, Qt::LeftButton);

        // The options are set to the same choices the window holds, so expectedBatch repeats the
        // window's draw from the fixed clock.
        korvel::Options options;
        options.set(CharacterGroup::RussianUpper, true);
        options.passwordCount = 300;
        options.passwordLength = 700;
        const QString text = c.outputArea->toPlainText();
        QCOMPARE(text, expectedBatch(options));
        // 300 lines are joined by 299 breaks, with no break after the last line.
        QVERIFY(!text.endsWith(u'\n'));
        QCOMPARE(text.count(u'\n'), 299);
        const QTextCursor caret = c.outputArea->textCursor();
        // A new batch puts the caret at the start with no selection and the view scrolled to the
        // top, whatever the earlier state was.
        QCOMPARE(caret.position(), 0);
        QVERIFY(!caret.hasSelection());
        QCOMPARE(c.outputArea->verticalScrollBar()->value(), 0);
        QCOMPARE(focusName(), QStringLiteral("outputArea"));
        // A normal batch reports no message.
        QVERIFY(messages_.isEmpty());
    }

    // One count field holds the focus and a freshly typed text; Enter reads it before any
    // leaving could clamp it, and moving the focus to the output afterwards clamps it.
    void generate_withUnusualCounts_data() {
        // Columns: which field is typed into, the text typed, the lines and line length expected
        // in the output, and the field's text once the focus has moved to the output area.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("after");
        // 2000 is read as typed, giving 10 lines of 2000 characters, and the later move of focus
        // clamps the field to 1024; a count of 0 or -5 gives empty output and then clamps to 1.
        QTest::newRow("2000 characters") << "lengthField"
                                         << "2000" << 10 << 2000 << "1024";
        QTest::newRow("no passwords") << "countField"
                                      << "0" << 0 << 0 << "1";
        QTest::newRow("negative count of passwords") << "countField"
                                                     << "-5" << 0 << 0 << "1";
        // A length of -3 gives 10 lines of 0 characters, which is 9 bare breaks in a row, and the
        // field is then clamped to 1.
        QTest::newRow("empty lines") << "lengthField"
                                     << "-3" << 10 << 0 << "1";
        QTest::newRow("2000 passwords") << "countField"
                                        << "2000" << 2000 << 5 << "1024";
        // An empty field is read as 1 but keeps its empty text; "+5" and "007" are in range, so
        // they are read as 5 and 7 and keep the text as typed.
        QTest::newRow("an emptied field reads 1") << "lengthField"
                                                  << "" << 10 << 1 << "";
        QTest::newRow("plus sign stays") << "lengthField"
                                         << "+5" << 10 << 5 << "+5";
        QTest::newRow("leading zeros stay") << "countField"
                                            << "007" << 7 << 5 << "007";
    }
    void generate_withUnusualCounts() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, lines);
        QFETCH(int, length);
        QFETCH(QString, after);
        open();
        auto* count = qobject_cast<CountField*>(named(field));
        count->setFocus(Qt::MouseFocusReason);
        // Selecting everything makes the typed text replace the old value.
        count->selectAll();
        QTest::keyClicks(count, typed);
        // An empty string sends no keys, so Delete removes the selection to leave the field empty.
        if (typed.isEmpty())
            QTest::keyClick(count, Qt::Key_Delete);
        QTest::keyClick(count, Qt::Key_Return);
        const QString text = test::MainControls(*windows_.main).outputArea->toPlainText();
        // Splitting an empty text would give one empty line, so the no-output case is handled on
        // its own.
        const QStringList got = lines == 0 ? QStringList() : text.split(u'\n');
        QCOMPARE(text.isEmpty(), lines == 0);
        QCOMPARE(got.size(), lines);
        for (const QString& line : got)
            QCOMPARE(line.size(), length);
        // After a batch the focus is in the output area, and that move is the leaving that clamps
        // the field, giving the after value.
        QCOMPARE(focusName(), QStringLiteral("outputArea"));
        QCOMPARE(count->text(), after);
    }

    void emptyPool_showsMessageAndKeepsOldText_data() {
        QTest::addColumn<bool>("otherOn");
        QTest::newRow("nothing ticked") << false;
        QTest::newRow("only other symbols, empty") << true;
    }
    void emptyPool_showsMessageAndKeepsOldText() {
        QFETCH(bool, otherOn);
        MainWindow& w = open();
        const test::MainControls c(w);
        // A first batch provides old text that must survive the failed second attempt.
        QTest::mouseClick(c.generateButton, Qt::LeftButton);
        const QString old = c.outputArea->toPlainText();
        QTextCursor caret = c.outputArea->textCursor();
        // The caret is placed at 3 so the test can check that a failed Generate leaves it there.
        caret.setPosition(3);
        c.outputArea->setTextCursor(caret);
        // Clearing both default groups empties the pool. In the row with other symbols on, the
        // emptied field keeps it empty.
        c.groupBox(CharacterGroup::Digits)->setChecked(false);
        c.groupBox(CharacterGroup::LatinLower)->setChecked(false);
        c.otherBox->setChecked(otherOn);
        // clear works even while the field is disabled, the row with other symbols off.
        c.otherField->clear();
        // A count field holding 0 is not read, so it is not clamped either.
        c.countField->setFocus(Qt::MouseFocusReason);
        c.countField->setText(QStringLiteral("0"));
        QTest::keyClick(c.countField, Qt::Key_Return);

        // Exactly one message, with no icon, and the old text, caret, count text and focus all
        // left as they were.
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, kEmptyPoolMessage);
        QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
        QCOMPARE(c.outputArea->toPlainText(), old);
        QCOMPARE(c.outputArea->textCursor().position(), 3);
        QCOMPARE(c.countField->text(), QStringLiteral("0"));
        QCOMPARE(focusName(), QStringLiteral("countField"));
    }

    void closeWithSaveTicked_writesTheChoices_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("savedSimv");
        // A click on the button takes the focus out of the count field first, which clamps it.
        QTest::newRow("Close button") << "button" << QByteArray("KSimv=1024");
        // Escape and closing the window directly move no focus, so the typed 9999 is written
        // unclamped.
        QTest::newRow("Escape") << "escape" << QByteArray("KSimv=9999");
        QTest::newRow("close box") << "close" << QByteArray("KSimv=9999");
    }
    void closeWithSaveTicked_writesTheChoices() {
        QFETCH(QString, how);
        QFETCH(QByteArray, savedSimv);
        MainWindow& w = open();
        const test::MainControls c(w);
        // Save must be ticked for a close to write anything; the entries are then checked one by
        // one as substrings, without assuming their order in the file.
        c.saveBox->setChecked(true);
        c.groupBox(CharacterGroup::RussianLower)->setChecked(true);
        // No leaving happens on close: the unclamped number is what gets saved.
        c.lengthField->setFocus(Qt::MouseFocusReason);
        c.lengthField->setText(QStringLiteral("9999"));
        QSignalSpy closed(&w, &MainWindow::closed);
        if (how == QLatin1String("button"))
            QTest::mouseClick(c.closeButton, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(c.lengthField, Qt::Key_Escape);
        else
            w.close();
        QCOMPARE(closed.count(), 1);
        const QByteArray ini = readIni();
        QVERIFY2(ini.contains("CB_RS=1"), ini.constData());
        QVERIFY2(ini.contains(savedSimv), ini.constData());
        QVERIFY2(ini.contains("CB_S=1"), ini.constData());
    }

    void closeWithSaveCleared_writesNothing() {
        MainWindow& w = open();
        const test::MainControls c(w);
        QSignalSpy closed(&w, &MainWindow::closed);
        // Escape closes even with a check box focused. Save is cleared by default, and init
        // removed the file, so no file may appear.
        QTest::keyClick(c.groupBox(CharacterGroup::Digits), Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFile::exists(iniPath()));
    }

    void closeWithUnwritableFile_reportsAndStaysOpen() {
        // A file stands where the settings folder should be, so no write can succeed.
        const QString blocker = dir_.filePath(QStringLiteral("blocker"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const auto settings = toFilePath(blocker) / "Korvel.ini";
        MainWindow& w = open(settings);
        const test::MainControls c(w);
        c.saveBox->setChecked(true);
        c.groupBox(CharacterGroup::LatinUpper)->setChecked(true);
        QSignalSpy closed(&w, &MainWindow::closed);
        // Each Escape tries to save, fails, reports one Critical message and leaves the window
        // open with its choices. The second round shows that a failed close can be tried again.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::keyClick(c.groupBox(CharacterGroup::Digits), Qt::Key_Escape);
            QCOMPARE(messages_.size(), attempt);
            QCOMPARE(messages_.last().icon, QMessageBox::Critical);
            // The message names the full settings path as settings.string() gives it.
            QCOMPARE(messages_.last().text, QStringLiteral("Unable to write to %1.")
                                                .arg(QString::fromStdString(settings.string())));
            QVERIFY(w.isVisible());
            QVERIFY(c.groupBox(CharacterGroup::LatinUpper)->isChecked());
            QCOMPARE(closed.count(), 0);
        }
        // With Save cleared the close writes nothing, so it succeeds and the message count stays
        // at 2.
        c.saveBox->setChecked(false);
        QTest::keyClick(c.groupBox(CharacterGroup::Digits), Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(messages_.size(), 2);
    }

    void countButtonClick_clampsTheOtherField() {
        MainWindow& w = open();
        const test::MainControls c(w);
        c.countField->setFocus(Qt::MouseFocusReason);
        // The count field holds the focus and an unclamped 0. Pressing the length field's button
        // moves the focus there, so the count field is left and clamped to 1, and the up half
        // raises the length from 5 to 6.
        c.countField->setText(QStringLiteral("0"));
        QWidget* button = c.lengthField->spinButton();
        // The upper-left corner of the button is its up half.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(c.countField->text(), QStringLiteral("1"));
        QCOMPARE(focusName(), QStringLiteral("lengthField"));
        QCOMPARE(c.lengthField->text(), QStringLiteral("6"));
    }

    // Each check box has its rectangle, 177 x 17 (CB_S 280 x 17), and a click anywhere inside
    // toggles that box: right of the caption as well as on it. Points in the window; the
    // box that toggles, or none. Neighbouring boxes share one row, where the later-created lies
    // above (the Latin lower-case box is created before the digits box).
    void checkBoxClickArea_data() {
        // The expected toggled box, or an empty string when no box may change.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("toggled");
        struct Place {
            const char* name;
            int left, top, width;
        };
        const Place boxes[] = {{"digitsBox", 28, 32, 177},       {"latinLowerBox", 28, 48, 177},
                               {"latinUpperBox", 28, 64, 177},   {"russianLowerBox", 28, 80, 177},
                               {"russianUpperBox", 28, 96, 177}, {"otherBox", 28, 112, 177},
                               {"saveBox", 28, 164, 280}};
        for (const Place& b : boxes) {
            // For digitsBox: right = 28 + 177 - 1 = 204 and middle = 32 + 8 = 40.
            const int right = b.left + b.width - 1;
            const int middle = b.top + 8;
            const auto row = [&](const char* where, QPoint at, const char* toggled) {
                QTest::addRow("%s %s", b.name, where) << at << QString::fromLatin1(toggled);
            };
            row("on the box", QPoint(b.left + 6, middle), b.name);
            // top + 1 and top + 15 keep the corner points off the first and last rows: a box spans
            // 17 rows, top to top + 16, and the first row is shared with the box above.
            row("top-left pixel", QPoint(b.left, b.top + 1), b.name);
            row("right of the caption", QPoint(right - 10, middle), b.name);
            row("right edge", QPoint(right, middle), b.name);
            row("bottom-right pixel", QPoint(right, b.top + 15), b.name);
            // One pixel either side of the rectangle must toggle nothing.
            row("left of it", QPoint(b.left - 1, middle), "");
            row("right of it", QPoint(right + 1, middle), "");
        }
        // digitsBox starts at 32, otherBox ends at 128 and saveBox covers 164 to 180, so rows 31,
        // 129, 163 and 181 lie just outside them.
        QTest::newRow("above CB_N") << QPoint(100, 31) << QString();
        // Row 48 is the last row of digitsBox and the first of latinLowerBox; digitsBox lies on
        // top there, so it takes the click.
        QTest::newRow("row shared by CB_N and CB_LS")
            << QPoint(100, 48) << QStringLiteral("digitsBox");
        QTest::newRow("below CB_O") << QPoint(100, 129) << QString();
        QTest::newRow("above CB_S") << QPoint(100, 163) << QString();
        QTest::newRow("below CB_S") << QPoint(100, 181) << QString();
    }
    void checkBoxClickArea() {
        QFETCH(QPoint, at);
        QFETCH(QString, toggled);
        MainWindow& w = open();
        const test::MainControls c(w);
        const QList<QCheckBox*> boxes = {c.groupBox(CharacterGroup::Digits),
                                         c.groupBox(CharacterGroup::LatinLower),
                                         c.groupBox(CharacterGroup::LatinUpper),
                                         c.groupBox(CharacterGroup::RussianLower),
                                         c.groupBox(CharacterGroup::RussianUpper),
                                         c.otherBox,
                                         c.saveBox};
        // Every box's state is recorded, so the test can show that only the expected box changed.
        QList<bool> before;
        for (QCheckBox* box : boxes)
            before.append(box->isChecked());
        // The click goes where the window system would send it: to the topmost control there.
        QWidget* target = w.childAt(at);
        // With no child at the point, the click falls on the window itself.
        if (target == nullptr)
            target = &w;
        // mapFrom turns the window point into the target's own coordinates, which is what
        // mouseClick expects.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&w, at));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const bool changed = boxes[i]->isChecked() != before[i];
            // A box must change exactly when it is the one named in the row; an empty name means
            // none may change.
            QVERIFY2(changed == (boxes[i]->objectName() == toggled),
                     qPrintable(QStringLiteral("%1 %2 (click went to %3)")
                                    .arg(boxes[i]->objectName(),
                                         changed ? QStringLiteral("toggled")
                                                 : QStringLiteral("did not toggle"),
                                         target->objectName())));
        }
    }

    // The captions were laid out for faces of known widths. Where the platform stands another
    // face in (a serif, when none of the faces asked for is there), the count labels and the
    // check boxes' captions are cut off.
    void captionsFitWithTheFacesAskedFor() {
        MainWindow& w = open();
        const test::MainControls c(w);
        const QStringList asked = sansFont(11).families();
        QVERIFY2(asked.contains(QFontInfo(w.font()).family()),
                 qPrintable(QFontInfo(w.font()).family() + QStringLiteral(" stands in for ") +
                            asked.join(QStringLiteral(", "))));

        // Each line of a label, without its padding, must fit the label's content width, and the
        // lines stacked at the font's line spacing must fit its height with 1 pixel of slack.
        for (QLabel* label : {c.lengthLabel, c.countLabel}) {
            const QFontMetrics metrics(label->font());
            const QStringList lines = label->text().split(u'\n');
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= label->contentsRect().width(),
                         qPrintable(label->objectName() + QStringLiteral(": ") + line));
            QVERIFY2(metrics.lineSpacing() * lines.size() <= label->contentsRect().height() + 1,
                     qPrintable(label->objectName()));
        }

        for (QCheckBox* box :
             {c.groupBox(CharacterGroup::Digits), c.groupBox(CharacterGroup::LatinLower),
              c.groupBox(CharacterGroup::LatinUpper), c.groupBox(CharacterGroup::RussianLower),
              c.groupBox(CharacterGroup::RussianUpper), c.otherBox, c.saveBox}) {
            // The option is filled in the way the box fills it for painting, so the style reports
            // the caption rectangle the box really uses.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect caption =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            QVERIFY2(QFontMetrics(box->font()).horizontalAdvance(box->text()) <= caption.width(),
                     qPrintable(box->objectName()));
        }
    }

    // Started maximised (a Windows shortcut may ask for it), the window fills the screen: the
    // controls keep their places and the rest is painted in the window's colour. Back in its
    // normal state it has its one size again.
    void maximisedWindowIsPaintedWhole() {
        MainWindow& w = open();
        const test::MainControls c(w);
        // Recorded before maximising, to show that the controls keep their places afterwards.
        const QRect button = c.closeButton->geometry();
        w.showMaximized();
        // Maximising goes through the window system and takes effect later, so the check is
        // retried until the size grows.
        QTRY_VERIFY2(w.width() > 392 && w.height() > 409,
                     qPrintable(QStringLiteral("%1 x %2").arg(w.width()).arg(w.height())));
        QCOMPARE(c.closeButton->geometry(), button);
        // RGB32 makes every pixel fully opaque, which matches rgb() of the palette colour.
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = w.palette().color(QPalette::Window).rgb();
        QCOMPARE(shot.size(), w.size());
        // Both corners lie outside the normal 392 x 409 area, so they show how the added space is
        // painted.
        QCOMPARE(shot.pixel(w.width() - 1, w.height() - 1), background);
        QCOMPARE(shot.pixel(w.width() - 1, 0), background);

        w.showNormal();
        QTRY_COMPARE(w.size(), QSize(392, 409));
        // On Windows the fixed size comes from a window flag; elsewhere it shows as a maximum size
        // equal to the normal size.
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QVERIFY(w.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        else
            QCOMPARE(w.maximumSize(), QSize(392, 409));
    }

    // Overlapping group boxes cover each other in creation order: the counts group, created
    // inside the characters group after it, hides the characters group's top line behind its
    // caption "Количество"; and the characters group, created after the save group and reaching
    // down to 161, hides the save group's top edge at 154. Checked on the rendered window.
    void groupBoxesCoverInCreationOrder() {
        MainWindow& w = open();
        const test::MainControls c(w);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = w.palette().color(QPalette::Window).rgb();

        // the characters group's top line, as it runs left of its own caption.
        QList<int> lineRows;
        // Column 19 lies left of the caption. Every row from 16 to 39 that is not window colour
        // there belongs to the characters group's top line.
        for (int y = 16; y < 40; ++y)
            if (shot.pixel(19, y) != background)
                lineRows.append(y);
        QVERIFY2(!lineRows.isEmpty(), "no frame line found at the characters group's top left");

        // Filled in the way the counts group fills it for painting, so subControlRect returns the
        // caption rectangle it really uses; mapTo moves it into window coordinates.
        QStyleOptionGroupBox option;
        option.initFrom(c.countsGroup);
        option.text = c.countsGroup->title();
        option.textAlignment = c.countsGroup->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = c.countsGroup->style()
                                ->subControlRect(QStyle::CC_GroupBox, &option,
                                                 QStyle::SC_GroupBoxLabel, c.countsGroup)
                                .translated(c.countsGroup->mapTo(&w, QPoint(0, 0)));
        // A caption wider than 30 pixels shows that a real label rectangle was found.
        QVERIFY(label.width() > 30);
        int crossed = 0;
        // For each line row inside the caption's height, the caption pixels that share the line's
        // colour at x = 19 are counted. Fewer than one in ten means the caption covers the line,
        // so for a caption 60 pixels wide, at most 5 may match.
        for (int y : lineRows) {
            if (y < label.top() || y > label.bottom())
                continue;
            ++crossed;
            int onLine = 0;
            for (int x = label.left(); x <= label.right(); ++x)
                onLine += shot.pixel(x, y) == shot.pixel(19, y) ? 1 : 0;
            QVERIFY2(onLine * 10 < label.width(),
                     qPrintable(QStringLiteral("row %1: %2 of the caption's %3 pixels are "
                                               "GBox_Simv's line")
                                    .arg(y)
                                    .arg(onLine)
                                    .arg(label.width())));
        }
        // At least one line row must cross the caption, or the check above proved nothing.
        QVERIFY2(crossed > 0, "GBox_Simv's line does not pass the caption's rows at all");

        // GBox_Save's top edge (154 to 160) lies under GBox_Simv: plain window colour there.
        for (int y = 154; y <= 157; ++y)
            for (int x = 24; x <= 368; ++x)
                QVERIFY2(
                    shot.pixel(x, y) == background,
                    qPrintable(QStringLiteral("GBox_Save shows through at %1, %2").arg(x).arg(y)));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
