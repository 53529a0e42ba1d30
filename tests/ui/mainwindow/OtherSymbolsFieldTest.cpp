/*
 * Drives an OtherSymbolsField inside a test window with real key, paste, insert, drop, mouse-free
 * focus and paint events, and checks which characters it takes, what it gives back as bytes and
 * which keys it leaves to its host. init() builds a fresh window with the field focused before
 * every test and every data row, so no row sees another's text, clipboard effects on the field or
 * beep count. Each check reads the field's text, caret and selection together with the window's
 * beep count and, where keys should pass on, the host's recorded keys. The byte tests pair
 * setBytes() with bytes(), so they tie the shown text to the stored bytes and to whether the text
 * has been edited since loading.
 */
#include "ui/mainwindow/OtherSymbolsField.h"

#include "support/DefaultOther.h"
#include "support/FieldWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace korvel;

namespace {

using Window = test::FieldWindow<OtherSymbolsField>;

} // namespace

// QtTest calls init() before and cleanup() after each test function and each of its data rows, so
// window_ is new for every row and is destroyed before the next one starts.
class OtherSymbolsFieldTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Window> window_;

private slots:
    void init() {
        window_ = std::make_unique<Window>(QSize(360, 120), QRect(10, 40, 332, 20),
                                           QRect(10, 70, 100, 21));
        // Key clicks only reach the focused widget once its window is active; without this wait
        // the focus set below may not take and every key test would type into nothing.
        QVERIFY(QTest::qWaitForWindowActive(&window_->host));
        window_->field->setFocus();
    }
    void cleanup() { window_.reset(); }

    void typedCharacter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<int>("beeps");
        // A default-constructed set of modifiers means no modifier is held.
        const Qt::KeyboardModifiers none;
        // Characters with no key of their own use Key_unknown, so only the event's text decides
        // what the field does with them.
        const int unknown = int(Qt::Key_unknown);
        QTest::newRow("latin") << int(Qt::Key_A) << "a" << none << true << 0;
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << none << true << 0;
        QTest::newRow("blank") << int(Qt::Key_Space) << " " << none << true << 0;
        QTest::newRow("cyrillic") << unknown << QStringLiteral("ж") << none << true << 0;
        QTest::newRow("capital yo") << unknown << QStringLiteral("Ё") << none << true << 0;
        QTest::newRow("numero sign") << unknown << QStringLiteral("№") << none << true << 0;
        QTest::newRow("euro sign") << unknown << QStringLiteral("€") << none << true << 0;
        QTest::newRow("no-break space") << unknown << QStringLiteral("\u00A0") << none << true << 0;
        QTest::newRow("soft hyphen") << unknown << QStringLiteral("\u00AD") << none << true << 0;
        // Ctrl+Alt is how AltGr arrives on Windows; the euro sign still goes in, so the field must
        // not take every event with Ctrl held as a shortcut.
        QTest::newRow("euro by AltGr") << unknown << QStringLiteral("€")
                                       << (Qt::ControlModifier | Qt::AltModifier) << true << 0;
        // From this row on each character is one the field cannot hold: the text must stay "x" and
        // the window must beep exactly once.
        QTest::newRow("snowman") << unknown << QStringLiteral("\u2603") << none << false << 1;
        QTest::newRow("e acute") << unknown << QStringLiteral("é") << none << false << 1;
        QTest::newRow("unassigned 0x98")
            << unknown << QStringLiteral("\u0098") << none << false << 1;
        QTest::newRow("C1 control") << unknown << QStringLiteral("\u0085") << none << false << 1;
        QTest::newRow("replacement char")
            << unknown << QStringLiteral("\uFFFD") << none << false << 1;
        QTest::newRow("zero-width joiner")
            << unknown << QStringLiteral("\u200D") << none << false << 1;
        QTest::newRow("private use") << unknown << QStringLiteral("\uE000") << none << false << 1;
        QTest::newRow("emoji pair")
            << unknown << QStringLiteral("\U0001F600") << none << false << 1;
        QTest::newRow("control char typed")
            << unknown << QStringLiteral("\x01") << none << false << 1;
        QTest::newRow("snowman by AltGr") << unknown << QStringLiteral("\u2603")
                                          << (Qt::ControlModifier | Qt::AltModifier) << false << 1;
        // A Ctrl shortcut whose text is a control character is neither inserted nor beeped at,
        // unlike a control character typed on its own, which beeps.
        QTest::newRow("ctrl+b") << int(Qt::Key_B) << QStringLiteral("\x02")
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
        QTest::newRow("ctrl+shift+e") << int(Qt::Key_E) << QStringLiteral("\x05")
                                      << (Qt::ControlModifier | Qt::ShiftModifier) << false << 0;
    }
    void typedCharacter() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, inserted);
        QFETCH(int, beeps);
        OtherSymbolsField* field = window_->field;
        // setText leaves the caret at the end, so an accepted character lands after the "x": the
        // "latin" row expects "xa", a refused one leaves "x".
        field->setText("x");
        // sendKeyEvent carries the row's own text with the key, which keyClick cannot do for
        // characters no Qt::Key names.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(key), text, modifiers);
        QCOMPARE(field->text(), inserted ? "x" + text : QString("x"));
        QCOMPARE(window_->beeps, beeps);
    }

    void editingKeysStillWork() {
        OtherSymbolsField* field = window_->field;
        field->setText("abc");
        // Backspace at the end of "abc" leaves "ab"; Home then Delete leaves "b"; select-all,
        // copy, End and paste then give "bb". The filter on typing must let these editing keys
        // through and must not beep at them.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), "b");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), "b");
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), "bb");
        QCOMPARE(window_->beeps, 0);
    }

    void dialogKeysReachWindow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("escape") << int(Qt::Key_Escape);
    }
    void dialogKeysReachWindow() {
        QFETCH(int, key);
        OtherSymbolsField* field = window_->field;
        field->setText("ab");
        QTest::keyClick(field, Qt::Key(key));
        // The host must have received exactly this one key, once, and the text and beep count must
        // be untouched by it.
        QCOMPARE(window_->host.keys, std::vector<int>{key});
        QCOMPARE(field->text(), "ab");
        QCOMPARE(window_->beeps, 0);
    }

    void pasteDropsWhatCannotBeHeld_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("kept");
        QTest::newRow("all holdable") << QStringLiteral("ж€№@") << QStringLiteral("ж€№@");
        QTest::newRow("snowman inside") << QStringLiteral("a\u2603b") << "ab";
        QTest::newRow("line break") << "one\ntwo"
                                    << "onetwo";
        QTest::newRow("tab and CR") << "a\tb\r"
                                    << "ab";
        QTest::newRow("unassigned 0x98") << QStringLiteral("\u0098x") << "x";
        QTest::newRow("delete char") << QStringLiteral("x\x7Fy") << "xy";
        QTest::newRow("emoji pair") << QStringLiteral("1\U0001F600 2") << "1 2";
        QTest::newRow("nothing holdable") << QStringLiteral("\u2603\u2603") << "";
    }
    void pasteDropsWhatCannotBeHeld() {
        QFETCH(QString, clip);
        QFETCH(QString, kept);
        OtherSymbolsField* field = window_->field;
        field->setText("[]");
        field->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), "[" + kept + "]");
        QCOMPARE(field->cursorPosition(), 1 + kept.size());
        // Dropping characters from a paste is silent, unlike refusing a typed one.
        QCOMPARE(window_->beeps, 0);
    }

    void insertAndDropAreFilteredToo_data() {
        QTest::addColumn<bool>("byDrop");
        QTest::newRow("insert") << false;
        QTest::newRow("drop") << true;
    }
    void insertAndDropAreFilteredToo() {
        QFETCH(bool, byDrop);
        OtherSymbolsField* field = window_->field;
        field->setText("=");
        // end(false) puts the caret after "=" without selecting, so an insert appends; the drop
        // aims at the field's centre, right of the one character, so it appends too.
        field->end(false);
        // Tab and snowman are refused, so only "a" and "б" follow the "=".
        const QString incoming = QStringLiteral("a\t\u2603б");
        if (byDrop) {
            QMimeData data;
            data.setText(incoming);
            const QPointF at = field->rect().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            // The enter event goes first and the drop second, the order a real drag delivers them
            // in.
            QApplication::sendEvent(field, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(field, &drop);
        } else {
            field->insert(incoming);
        }
        QCOMPARE(field->text(), QStringLiteral("=aб"));
        QCOMPARE(window_->beeps, 0);
    }

    // Bytes of no password character, as a settings file edited by hand brings them, are not
    // shown; they stay while the text is what was loaded, so a save writes the file's bytes back.
    // An edit gives what the field shows.
    void loadedBytesKeptUntilEdited() {
        OtherSymbolsField* field = window_->field;
        // The tab and 0x98 are not shown, so the text is "ab" while bytes() still returns all four
        // loaded bytes.
        field->setBytes("a\tb\x98");
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QCOMPARE(field->bytes(), std::string("a\tb\x98"));
        field->end(false);
        // Typing "c" changes the text, so bytes() now comes from what is shown, "abc", and the
        // hidden tab and 0x98 are gone from it.
        QTest::keyClick(field, Qt::Key_C);
        QCOMPARE(field->bytes(), std::string("abc"));
        // Backspace brings the text back to exactly what was loaded, and the loaded bytes come
        // back with it: the rule follows the text, not whether an edit happened.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->bytes(), std::string("a\tb\x98"));
        // The paste drops the snowman and appends "c"; Home and Delete then remove "a", leaving
        // "bc", which no longer matches the loaded text.
        QGuiApplication::clipboard()->setText(QStringLiteral("\u2603c"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->bytes(), std::string("bc"));
    }

    void bytesRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default other symbols")
            << QByteArray::fromStdString(test::kDefaultOther)
            << QString::fromStdU16String(test::kDefaultOtherText);
        QTest::newRow("russian") << QByteArray("\xC0\xFF\xA8\xB8") << QStringLiteral("АяЁё");
        QTest::newRow("upper irregular")
            << QByteArray("\x80\x88\x96\xA0") << QStringLiteral("Ђ€–\u00A0");
        QTest::newRow("unassigned 0x98") << QByteArray("a\x98z") << QStringLiteral("az");
        // The literal is split because "\x1B" followed directly by "a" would be read as one longer
        // hex escape.
        QTest::newRow("control bytes") << QByteArray("\x1B"
                                                     "a\x07\x7F\tz\x1F")
                                       << QStringLiteral("az");
        // Only hidden bytes: the shown text is empty, yet bytes() still returns both bytes.
        QTest::newRow("control bytes alone") << QByteArray("\x1B\x98") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void bytesRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        OtherSymbolsField* field = window_->field;
        field->setBytes(bytes.toStdString());
        QCOMPARE(field->text(), shown);
        QCOMPARE(QByteArray::fromStdString(field->bytes()), bytes);
    }

    // Byte 0x98 shows no mark at all, as in Windows' edit fields: no more ink than the letters
    // around it.
    void unassignedByteShowsNothing() {
        OtherSymbolsField* field = window_->field;
        // Focus moves to the other control first so the field draws no caret; a blinking caret
        // could change the pixel count between the two grabs.
        window_->next->setFocus();
        const auto ink = [field](std::string_view bytes) {
            field->setBytes(bytes);
            const QImage shot = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb base = field->palette().color(QPalette::Base).rgb();
            // Three pixels in from each side keeps the frame out of the count, so only ink drawn
            // inside is counted.
            const QRect inside = field->rect().adjusted(3, 3, -3, -3);
            int count = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    count += shot.pixel(x, y) != base ? 1 : 0;
            return count;
        };
        // Both strings show the same two letters, so any mark drawn for 0x98 would add pixels to
        // the second count.
        const int letters = ink("az");
        QVERIFY(letters > 0);
        QCOMPARE(ink("a\x98z"), letters);
    }

    void everyByteRoundTrips() {
        std::string all;
        // Starting at 1 leaves out the zero byte, giving the 255 bytes 1 to 255.
        for (int b = 1; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        window_->field->setBytes(all);
        // 255 bytes less the 31 bytes 1 to 31, less DEL and 0x98, leaves 222 shown characters,
        // while bytes() must still give all 255 back.
        QCOMPARE(window_->field->text().size(), 255 - 31 - 2); // C0, DEL and 0x98 not shown
        QCOMPARE(window_->field->bytes(), all);
    }

    void noLengthLimit() {
        OtherSymbolsField* field = window_->field;
        // 100000 characters is far past the 32767 a QLineEdit holds by default, and typing one
        // more must still go in.
        const std::string many(100000, '#');
        field->setBytes(many);
        field->end(false);
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(field->bytes(), many + "a");
    }

    void enteringByKeyboardKeepsCaret_data() {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("tab") << false;
        QTest::newRow("shift+tab") << true;
    }
    void enteringByKeyboardKeepsCaret() {
        QFETCH(bool, backwards);
        OtherSymbolsField* field = window_->field;
        // The caret is placed at 2 before focus arrives, and must still be there with nothing
        // selected once Tab or Shift+Tab brings focus in; a plain QLineEdit selects all on focus
        // by Tab.
        field->setText("abcdef");
        field->setCursorPosition(2);
        if (backwards) {
            window_->next->setFocus();
            // Shift+Tab reaches a widget as Key_Backtab with Shift held.
            QTest::keyClick(window_->next, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            window_->before->setFocus();
            QTest::keyClick(window_->before, Qt::Key_Tab);
        }
        QVERIFY(field->hasFocus());
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(field->cursorPosition(), 2);
    }

    // Every arrow key moves the caret in the field: Up as Left does and Down as Right does; the
    // keys stay in the field.
    void upAndDownMoveTheCaret_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("selected");
        const Qt::KeyboardModifiers none;
        // The text is "ab cd ef".
        QTest::newRow("up: one back") << int(Qt::Key_Up) << none << 4 << 3 << "";
        QTest::newRow("down: one on") << int(Qt::Key_Down) << none << 4 << 5 << "";
        QTest::newRow("up at the start") << int(Qt::Key_Up) << none << 0 << 0 << "";
        QTest::newRow("down at the end") << int(Qt::Key_Down) << none << 8 << 8 << "";
        // With Shift the one step is also selected: from 4 back to 3 takes "c", on to 5 takes "d".
        QTest::newRow("shift+up selects")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4 << 3 << "c";
        QTest::newRow("shift+down selects")
            << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4 << 5 << "d";
        // With Ctrl the caret moves by words, as Ctrl+Left and Ctrl+Right do: from 5, after "cd",
        // back to its start at 3; from 1, inside "ab", on to the start of "cd" at 3.
        QTest::newRow("ctrl+up: word back")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier) << 5 << 3 << "";
        QTest::newRow("ctrl+down: word on")
            << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << 3 << "";
    }
    void upAndDownMoveTheCaret() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, from);
        QFETCH(int, caret);
        QFETCH(QString, selected);
        OtherSymbolsField* field = window_->field;
        field->setText(QStringLiteral("ab cd ef"));
        field->setCursorPosition(from);
        QTest::keyClick(field, Qt::Key(key), modifiers);
        QCOMPARE(field->cursorPosition(), caret);
        QCOMPARE(field->selectedText(), selected);
        // The arrow keys must not change the text, whatever the caret did.
        QCOMPARE(field->text(), QStringLiteral("ab cd ef"));
        QVERIFY(field->hasFocus());
        // The arrow stays in the field (the modifier keys themselves pass on).
        for (int passed : window_->host.keys)
            QVERIFY(passed != Qt::Key_Up && passed != Qt::Key_Down);
        // Nothing in the table is refused, so no row may beep.
        QCOMPARE(window_->beeps, 0);
    }
};

QTEST_MAIN(OtherSymbolsFieldTest)
#include "OtherSymbolsFieldTest.moc"
