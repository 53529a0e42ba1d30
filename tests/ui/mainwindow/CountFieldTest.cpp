/*
 * Drives CountField, a line edit for a count from 1 to 1024, through Qt Test. Before each test,
 * init builds a fresh FieldWindow and gives the first field's spin button a ManualStepTimer, so
 * repeat timing moves only when a test advances it. Each _data function fills rows, and the test
 * of the same name reads them with QFETCH. The tests cover how text is read without clamping, when
 * setValue, step keys, the button and leaving the field clamp, and which typed characters are
 * refused with a beep. They also cover which keys reach the window, and how the button lays itself
 * out, splits along its diagonal and repeats while held.
 */
#include "ui/mainwindow/CountField.h"

#include "support/FieldWindow.h"
#include "support/ManualStepTimer.h"
#include "ui/look/Style.h"
#include "ui/mainwindow/CountFieldButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace korvel;

namespace {

// Two count fields, so that the focus can move from one to the other.
using Window = test::FieldWindow<CountField, CountField>;

// Sums the three corners and divides by 3, and QPoint rounds the result, so corners (0,0), (10,0)
// and (0,10) give (3,3). The point lies inside the triangle, which makes it a reliable click point
// for a button half.
QPoint centroid(const QPolygon& triangle) {
    return (triangle[0] + triangle[1] + triangle[2]) / 3;
}

// Click points come from the polygons the button itself reports, so the tests follow its geometry
// at any size.
QPoint upPoint(const CountField& field) {
    return centroid(field.spinButton()->upHalf());
}
QPoint downPoint(const CountField& field) {
    return centroid(field.spinButton()->downHalf());
}

// A pointer move with the left button still down; sent directly, so it reaches the button the
// way the implicit mouse grab delivers it, wherever the pointer is.
void dragTo(QWidget* button, QPoint point) {
    // The button argument is none while the buttons argument holds the left one, which is how a
    // drag is reported. The global position is mapped from the button, so both coordinates name
    // the same spot.
    QMouseEvent move(QEvent::MouseMove, point, button->mapToGlobal(point), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
}

} // namespace

// QTest calls init before, and cleanup after, every test function and every data row, so no state
// carries over between rows.
class CountFieldTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Window> window_;
    // It only observes the timer: ownership moves to the button in init, so the pointer is valid
    // only while window_ lives.
    test::ManualStepTimer* clock_ = nullptr; // the first field's repeat, moved on by hand

private slots:
    void init() {
        window_ =
            std::make_unique<Window>(QSize(200, 120), QRect(10, 40, 60, 21), QRect(10, 70, 60, 21));
        // The raw pointer is taken before std::move hands the timer over. Only the first field's
        // button gets it, which is why realTimerRepeats uses next.
        auto clock = std::make_unique<test::ManualStepTimer>();
        clock_ = clock.get();
        window_->field->spinButton()->setRepeatTimer(std::move(clock));
        // Key clicks and focus changes need an active window; the test stops here if the window
        // never becomes active.
        QVERIFY(QTest::qWaitForWindowActive(&window_->host));
    }
    // Destroying the window also destroys the button that owns the clock, so clock_ dangles until
    // the next init sets it.
    void cleanup() { window_.reset(); }

    // Reading is lenient. Text that is not a number reads as 1, while a number outside 1 to 1024
    // is returned as written, so 9999 stays 9999. The prefixes $, 0x and x read hex, so x400 gives
    // 1024.
    void readsTextUnclamped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("lone plus") << "+" << 1;
        QTest::newRow("lone minus") << "-" << 1;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("above range") << "9999" << 9999;
        QTest::newRow("plus sign") << "+5" << 5;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("leading blank") << " 12" << 12;
        // A leading blank is skipped, but a trailing one makes the whole text not a number, so "12
        // " reads as 1.
        QTest::newRow("trailing blank") << "12 " << 1;
        QTest::newRow("sign inside") << "1-2" << 1;
        QTest::newRow("hex dollar") << "$FF" << 255;
        QTest::newRow("hex 0x") << "0x1F" << 31;
        QTest::newRow("hex x") << "x400" << 1024;
        QTest::newRow("hex widest") << "$FFF" << 4095;
        // Only ASCII digits count: a fullwidth digit, a Cyrillic letter or a no-break space after
        // a digit all make the text read as 1.
        QTest::newRow("fullwidth digit") << QStringLiteral("５") << 1;
        QTest::newRow("cyrillic letter") << QStringLiteral("а") << 1;
        QTest::newRow("digit then non-ASCII") << QStringLiteral("1\u00A0") << 1;
    }
    // setText keeps the text exactly as given; only value() interprets it.
    void readsTextUnclamped() {
        QFETCH(QString, text);
        QFETCH(int, value);
        window_->field->setText(text);
        QCOMPARE(window_->field->value(), value);
        QCOMPARE(window_->field->text(), text);
    }

    // Unlike setText, setValue writes the value clamped to 1..1024 in plain decimal, including at
    // the int32 extremes.
    void setValueClamps_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("in range") << 5 << "5";
        QTest::newRow("lowest") << 1 << "1";
        QTest::newRow("highest") << 1024 << "1024";
        QTest::newRow("zero") << 0 << "1";
        QTest::newRow("negative") << -5 << "1";
        QTest::newRow("just above") << 1025 << "1024";
        QTest::newRow("int32 min") << std::numeric_limits<std::int32_t>::min() << "1";
        QTest::newRow("int32 max") << std::numeric_limits<std::int32_t>::max() << "1024";
    }
    void setValueClamps() {
        QFETCH(int, value);
        QFETCH(QString, text);
        window_->field->setValue(value);
        QCOMPARE(window_->field->text(), text);
    }

    // A step adds or subtracts one from the read value and then clamps. Empty text reads 1 and Up
    // gives 2, 0 plus one gives 1, and 2000 clamps to 1024 with either key. $FFF (4095) plus one
    // clamps to 1024. The result is written in plain decimal, so +5 down becomes 4.
    void upDownKeysStep_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << "5" << int(Qt::Key_Up) << "6";
        QTest::newRow("down") << "5" << int(Qt::Key_Down) << "4";
        QTest::newRow("up at top") << "1024" << int(Qt::Key_Up) << "1024";
        QTest::newRow("down at bottom") << "1" << int(Qt::Key_Down) << "1";
        QTest::newRow("up above range") << "2000" << int(Qt::Key_Up) << "1024";
        QTest::newRow("down above range") << "2000" << int(Qt::Key_Down) << "1024";
        QTest::newRow("down below range") << "-5" << int(Qt::Key_Down) << "1";
        QTest::newRow("up from zero") << "0" << int(Qt::Key_Up) << "1";
        QTest::newRow("up on empty") << "" << int(Qt::Key_Up) << "2";
        QTest::newRow("up on letters") << "abc" << int(Qt::Key_Up) << "2";
        QTest::newRow("down on plus five") << "+5" << int(Qt::Key_Down) << "4";
        QTest::newRow("up on hex") << "$FFF" << int(Qt::Key_Up) << "1024";
    }
    // Focus is set first so the key goes to the field. The host's key list must stay empty because
    // the field uses up Up and Down, and no step ever beeps.
    void upDownKeysStep() {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, result);
        CountField* field = window_->field;
        field->setFocus();
        field->setText(start);
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(field->text(), result);
        QVERIFY2(window_->host.keys.empty(), "the step key is used up by the field");
        QCOMPARE(window_->beeps, 0);
    }

    // stepUp and stepDown act like the keys: 2000 down clamps to 1024, and +7 up gives 8 in plain
    // decimal.
    void steppingApi() {
        CountField* field = window_->field;
        field->setText("2000");
        field->stepDown();
        QCOMPARE(field->text(), "1024");
        field->setText("+7");
        field->stepUp();
        QCOMPARE(field->text(), "8");
    }

    // Typing filters each character. Digits and the signs + and - are taken anywhere, and each
    // other character is refused with one beep, leaving the text around it as it was. A fifth
    // character is dropped with no beep. $F beeps twice because both $ and F are refused, even
    // though hex that is set or pasted is read.
    void typing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digits") << "12"
                                << "12" << 0;
        QTest::newRow("signs anywhere") << "1+-0"
                                        << "1+-0" << 0;
        QTest::newRow("minus first") << "-3"
                                     << "-3" << 0;
        QTest::newRow("letter") << "a"
                                << "" << 1;
        QTest::newRow("blank") << " "
                               << "" << 1;
        QTest::newRow("letter between digits") << "12a3"
                                               << "123" << 1;
        QTest::newRow("blank between digits") << "1 2"
                                              << "12" << 1;
        QTest::newRow("dollar") << "$F"
                                << "" << 2;
        QTest::newRow("cyrillic") << QStringLiteral("7б") << "7" << 1;
        QTest::newRow("fifth character") << "12345"
                                         << "1234" << 0;
    }
    // clear() gives every row an empty field, whatever an earlier row left.
    void typing() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        CountField* field = window_->field;
        field->setFocus();
        field->clear();
        // ASCII characters go through keyClick with their key code. Others are sent as event text
        // with Key_unknown, since keyClick's char argument cannot hold them.
        for (const QChar c : typed) {
            if (c.unicode() < 0x80)
                QTest::keyClick(field, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        QCOMPARE(field->text(), result);
        QCOMPARE(window_->beeps, beeps);
    }

    // Editing and clipboard keys keep working and never beep; the filter applies only to typed
    // characters. In cut and paste, Shift+Right selects the 1 of 123, Ctrl+X removes it, and
    // pasting at the end gives 231.
    void controlKeysEdit_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("result");
        QTestEventList backspace;
        backspace.addKeyClick(Qt::Key_End);
        backspace.addKeyClick(Qt::Key_Backspace);
        QTest::newRow("backspace") << "1234" << backspace << "123";
        QTestEventList del;
        del.addKeyClick(Qt::Key_Home);
        del.addKeyClick(Qt::Key_Delete);
        QTest::newRow("delete") << "1234" << del << "234";
        QTestEventList leftInsert;
        leftInsert.addKeyClick(Qt::Key_End);
        leftInsert.addKeyClick(Qt::Key_Left);
        leftInsert.addKeyClick('0');
        QTest::newRow("left then type") << "12" << leftInsert << "102";
        QTestEventList selectAll;
        selectAll.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        selectAll.addKeyClick('7');
        QTest::newRow("select all then type") << "1234" << selectAll << "7";
        QTestEventList cutPaste;
        cutPaste.addKeyClick(Qt::Key_Home);
        cutPaste.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
        cutPaste.addKeyClick(Qt::Key_X, Qt::ControlModifier);
        cutPaste.addKeyClick(Qt::Key_End);
        cutPaste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
        QTest::newRow("cut and paste") << "123" << cutPaste << "231";
        QTestEventList copyPaste;
        copyPaste.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        copyPaste.addKeyClick(Qt::Key_C, Qt::ControlModifier);
        copyPaste.addKeyClick(Qt::Key_End);
        copyPaste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
        QTest::newRow("copy and paste") << "12" << copyPaste << "1212";
        QTestEventList undo;
        undo.addKeyClick(Qt::Key_End);
        undo.addKeyClick('5');
        undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
        QTest::newRow("undo") << "12" << undo << "12";
    }
    // simulate replays the whole event list on the field in order, after the text is set.
    void controlKeysEdit() {
        QFETCH(QString, start);
        QFETCH(QTestEventList, events);
        QFETCH(QString, result);
        CountField* field = window_->field;
        field->setFocus();
        field->setText(start);
        events.simulate(field);
        QCOMPARE(field->text(), result);
        QCOMPARE(window_->beeps, 0);
    }

    // A paste skips the character filter: letters, signs and blanks go in as given, and nothing
    // beeps. The four-character limit still applies, so $7FFFFFFF becomes $7FF, read as hex 2047,
    // and Up then clamps 2048 to 1024.
    void pasteIsNotFiltered_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("afterUp");
        QTest::newRow("letters") << "abc"
                                 << "abc" << 1 << "2";
        QTest::newRow("widest hex cut to four") << "$7FFFFFFF"
                                                << "$7FF" << 2047 << "1024";
        QTest::newRow("long number cut to four") << "123456"
                                                 << "1234" << 1234 << "1024";
        QTest::newRow("negative") << "-5"
                                  << "-5" << -5 << "1";
        QTest::newRow("blank and digits") << " 42"
                                          << " 42" << 42 << "43";
    }
    // The clipboard is the system one, so each row sets its content just before Ctrl+V.
    void pasteIsNotFiltered() {
        QFETCH(QString, clip);
        QFETCH(QString, pasted);
        QFETCH(int, value);
        QFETCH(QString, afterUp);
        CountField* field = window_->field;
        field->setFocus();
        field->clear();
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), pasted);
        QCOMPARE(field->value(), value);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->text(), afterUp);
        QCOMPARE(window_->beeps, 0);
    }

    // Return, keypad Enter, Escape and Shift+Return are not used by the field. They must reach the
    // window, while the text stays unclamped and the field keeps focus.
    void dialogKeysReachWindow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
        QTest::newRow("shift return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    // 2000 is out of range, so an unchanged text shows that a dialog key does not clamp as leaving
    // does.
    void dialogKeysReachWindow() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        CountField* field = window_->field;
        field->setFocus();
        field->setText("2000");
        QTest::keyClick(field, Qt::Key(key), modifiers);
        // A modifier's own key press reaches the window too; what matters is the dialog key.
        QVERIFY(!window_->host.keys.empty());
        QCOMPARE(window_->host.keys.back(), key);
        QCOMPARE(field->text(), "2000");
        QVERIFY(field->hasFocus());
        QCOMPARE(window_->beeps, 0);
    }

    // In these rows, losing focus by Tab, Backtab, mouse, shortcut or other reason rewrites only a
    // number outside the range, as $FFF becomes 1024. In-range forms such as +5, 007 or $10 and
    // text that is not a number stay as written. Losing focus when the window is deactivated or a
    // popup opens never clamps.
    void leavingClampsOnlyOutOfRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<QString>("result");
        QTest::newRow("above, tab") << "2000" << Qt::TabFocusReason << "1024";
        QTest::newRow("zero, backtab") << "0" << Qt::BacktabFocusReason << "1";
        QTest::newRow("negative, mouse") << "-5" << Qt::MouseFocusReason << "1";
        QTest::newRow("above, other") << "9999" << Qt::OtherFocusReason << "1024";
        QTest::newRow("hex above, shortcut") << "$FFF" << Qt::ShortcutFocusReason << "1024";
        QTest::newRow("plus five stays") << "+5" << Qt::TabFocusReason << "+5";
        QTest::newRow("leading zeros stay") << "007" << Qt::TabFocusReason << "007";
        QTest::newRow("hex in range stays") << "$10" << Qt::MouseFocusReason << "$10";
        QTest::newRow("empty stays") << "" << Qt::TabFocusReason << "";
        QTest::newRow("letters stay") << "abc" << Qt::TabFocusReason << "abc";
        QTest::newRow("window deactivated") << "2000" << Qt::ActiveWindowFocusReason << "2000";
        QTest::newRow("popup opened") << "0" << Qt::PopupFocusReason << "0";
    }
    // The focus-out event is sent straight to the field, so the reason can be picked without
    // really moving focus.
    void leavingClampsOnlyOutOfRange() {
        QFETCH(QString, text);
        QFETCH(Qt::FocusReason, reason);
        QFETCH(QString, result);
        CountField* field = window_->field;
        field->setFocus();
        field->setText(text);
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        QCOMPARE(field->text(), result);
    }

    // The real Tab path: focus must reach next, and the text left behind is clamped.
    void tabAwayClamps() {
        CountField* field = window_->field;
        field->setFocus();
        field->setText("2000");
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(window_->next->hasFocus());
        QCOMPARE(field->text(), "1024");
    }

    // Another window taking activation counts as window deactivation, so 9999 stays while that
    // window is active and after the host gets focus back.
    void anotherWindowIsNoLeaving() {
        CountField* field = window_->field;
        field->setFocus();
        field->setText("9999");
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(field->text(), "9999");
        window_->host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window_->host));
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), "9999");
    }

    void enteringByKeyboardSelectsAll_data() {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("tab") << false;
        QTest::newRow("shift+tab") << true;
    }
    // 1+5 reads as 1, so an unchanged selected text also shows that entering the field never
    // rewrites it. Entering by Tab or Shift+Tab selects all, so typing replaces the text.
    void enteringByKeyboardSelectsAll() {
        QFETCH(bool, backwards);
        CountField* field = window_->field;
        field->setText("1+5");
        if (backwards) {
            window_->next->setFocus();
            QTest::keyClick(window_->next, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            window_->before->setFocus();
            QTest::keyClick(window_->before, Qt::Key_Tab);
        }
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), "1+5");
    }

    // A click into the field places the caret and selects nothing, unlike entering by keyboard.
    void clickPutsCaretAtClick() {
        CountField* field = window_->field;
        field->setText("1024");
        window_->before->setFocus();
        // A point between "10" and "24", found on the field itself, whatever its font.
        QPoint target(0, field->height() / 2);
        // Scans right along the middle row until a point maps to caret position 2. If none does,
        // target ends at the width and the check below fails with its message.
        while (target.x() < field->width() && field->cursorPositionAt(target) != 2)
            target.rx()++;
        const int expected = field->cursorPositionAt(target);
        QVERIFY2(expected == 2, "no point of the field puts the caret inside the text");
        QTest::mouseClick(field, Qt::LeftButton, {}, target);
        QVERIFY(field->hasFocus());
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(field->cursorPosition(), expected);
    }

    // The button must be square, with the same inset of 0 to 3 pixels on the top, right and
    // bottom. The field's right text margin must make room for it, and the button never takes
    // focus.
    void buttonSitsAtRightEnd_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("window size") << QSize(60, 21);
        QTest::newRow("large") << QSize(120, 40);
    }
    void buttonSitsAtRightEnd() {
        QFETCH(QSize, size);
        CountField* field = window_->field;
        field->resize(size);
        const QRect button = field->spinButton()->geometry();
        QCOMPARE(button.width(), button.height());
        // The button's top is read as the frame width, and the right and bottom checks then use
        // it.
        const int frame = button.top();
        QVERIFY(frame >= 0 && frame <= 3);
        QCOMPARE(button.bottom(), field->height() - 1 - frame);
        QCOMPARE(button.right(), field->width() - 1 - frame);
        QVERIFY(field->spinButton()->isVisible());
        QVERIFY(field->textMargins().right() >= button.width());
        QCOMPARE(field->spinButton()->focusPolicy(), Qt::NoFocus);
    }

    // The button never paints over the field's frame, also at fractional scale factors (the
    // entries ui.mainwindow.count_field.scale_*), where a frame line one logical pixel wide
    // covers parts of two device pixels. The fields lie where the main window puts them, since
    // where a field lies decides how its edges fall on the device pixels.
    void buttonClearsTheFrame_data() {
        QTest::addColumn<QRect>("place");
        QTest::newRow("characters per password") << QRect(305, 48, 56, 20);
        QTest::newRow("number of passwords") << QRect(305, 91, 56, 20);
    }
    // Each row builds its own host with a plain QLineEdit beside the field, so focus can sit on
    // either one, since a focused frame may paint differently. The button's pixels are those that
    // change when it is hidden.
    void buttonClearsTheFrame() {
        QFETCH(QRect, place);
        QWidget host;
        host.resize(392, 409);
        auto* other = new QLineEdit(&host);
        other->setGeometry(10, 10, 60, 20);
        auto* field = new CountField(&host);
        field->setGeometry(place);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QStyleOptionFrame option;
        option.initFrom(field);
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        QVERIFY(frame > 0);
        for (QWidget* focus : {static_cast<QWidget*>(other), static_cast<QWidget*>(field)}) {
            focus->setFocus();
            // Both grabs are converted to RGB32 so pixel() values compare directly; the button is
            // shown again before the other focus is tried.
            const QImage with = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
            field->spinButton()->hide();
            const QImage without = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
            field->spinButton()->show();
            // The frame's line: device pixels not wholly inside the field less its frame width.
            const qreal ratio = with.devicePixelRatio();
            // At ratio 1.5 with frame 1, place (305, 48, 56, 20) gives an inside rect from (459,
            // 73.5), 81 by 27 device pixels. So device row 73, spanning 73 to 74, is not wholly
            // inside and counts as frame.
            const QRectF inside(QPointF(place.topLeft()) * ratio + QPointF(frame, frame) * ratio,
                                QSizeF(place.size() - QSize(2 * frame, 2 * frame)) * ratio);
            int painted = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x) {
                    if (with.pixel(x, y) == without.pixel(x, y))
                        continue;
                    ++painted;
                    QVERIFY2(inside.contains(QRectF(x, y, 1, 1)),
                             qPrintable(QStringLiteral("scale %1: the button paints device pixel "
                                                       "%2, %3, on the frame (inside: %4, %5 to "
                                                       "%6, %7)")
                                            .arg(ratio)
                                            .arg(x)
                                            .arg(y)
                                            .arg(inside.left())
                                            .arg(inside.top())
                                            .arg(inside.right())
                                            .arg(inside.bottom())));
                }
            // At least one pixel must differ, or the loop above would pass even if the button drew
            // nothing.
            QVERIFY(painted > 0);
        }
    }

    // The diagonal runs from the top-right to the bottom-left corner: points above it are the up
    // half, points below it the down half, and points outside the button are None.
    void diagonalSplitsButton_data() {
        QTest::addColumn<QPointF>("where"); // fractions of the button's side
        QTest::addColumn<int>("half");
        const int up = int(CountFieldButton::Half::Up);
        const int down = int(CountFieldButton::Half::Down);
        const int none = int(CountFieldButton::Half::None);
        QTest::newRow("top-left corner") << QPointF(0.05, 0.05) << up;
        QTest::newRow("top-right corner") << QPointF(0.9, 0.02) << up;
        QTest::newRow("bottom-left corner") << QPointF(0.02, 0.9) << up;
        QTest::newRow("just above the diagonal") << QPointF(0.4, 0.45) << up;
        QTest::newRow("just below the diagonal") << QPointF(0.55, 0.5) << down;
        QTest::newRow("bottom-right corner") << QPointF(0.95, 0.95) << down;
        QTest::newRow("right edge low") << QPointF(0.95, 0.3) << down;
        QTest::newRow("left of the button") << QPointF(-0.1, 0.5) << none;
        QTest::newRow("below the button") << QPointF(0.5, 1.2) << none;
    }
    void diagonalSplitsButton() {
        QFETCH(QPointF, where);
        QFETCH(int, half);
        CountFieldButton button(nullptr);
        button.resize(20, 20);
        // With side 20, (0.4, 0.45) floors to pixel (8, 9), just above the diagonal, and (0.55,
        // 0.5) floors to (11, 10), just below it.
        const QPoint point(qFloor(where.x() * 20), qFloor(where.y() * 20));
        QCOMPARE(int(button.halfAt(point)), half);
    }

    // Only the left button steps and moves focus into the field; right and middle clicks change
    // nothing. After any release, no repeat runs and no half is held.
    void buttonClickSteps_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("upHalf");
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << "5" << true << Qt::LeftButton << "6";
        QTest::newRow("down") << "5" << false << Qt::LeftButton << "4";
        QTest::newRow("up at top") << "1024" << true << Qt::LeftButton << "1024";
        QTest::newRow("down at bottom") << "1" << false << Qt::LeftButton << "1";
        QTest::newRow("down above range") << "2000" << false << Qt::LeftButton << "1024";
        QTest::newRow("up on empty") << "" << true << Qt::LeftButton << "2";
        QTest::newRow("right button") << "5" << true << Qt::RightButton << "5";
        QTest::newRow("middle button") << "5" << false << Qt::MiddleButton << "5";
    }
    void buttonClickSteps() {
        QFETCH(QString, start);
        QFETCH(bool, upHalf);
        QFETCH(Qt::MouseButton, mouseButton);
        QFETCH(QString, result);
        CountField* field = window_->field;
        field->setText(start);
        window_->before->setFocus();
        CountFieldButton* button = field->spinButton();
        QTest::mouseClick(button, mouseButton, {}, upHalf ? upPoint(*field) : downPoint(*field));
        QCOMPARE(field->text(), result);
        QCOMPARE(field->hasFocus(), mouseButton == Qt::LeftButton);
        QVERIFY(!button->repeatTimer().isActive());
        QCOMPARE(button->heldHalf(), CountFieldButton::Half::None);
    }

    void holdingRepeatsAfterDelay() {
        CountField* field = window_->field;
        field->setText("5");
        CountFieldButton* button = field->spinButton();
        // The press steps once at once and starts the clock.
        QTest::mousePress(button, Qt::LeftButton, {}, upPoint(*field));
        QCOMPARE(field->text(), "6");
        QVERIFY(clock_->isActive());

        // A single click never steps twice: the first repeat waits 400 ms, the next ones 100 ms.
        clock_->advance(399);
        QCOMPARE(field->text(), "6");
        clock_->advance(1);
        QCOMPARE(field->text(), "7");
        // The first repeat came at 400 ms (7), and 299 more ms hold the repeats at 500 and 600 ms,
        // giving 9. One more ms reaches 700 ms and gives 10.
        clock_->advance(299);
        QCOMPARE(field->text(), "9");
        clock_->advance(1);
        QCOMPARE(field->text(), "10");

        // Release stops the clock, so the later advance of 1000 ms steps nothing.
        QTest::mouseRelease(button, Qt::LeftButton, {}, upPoint(*field));
        QVERIFY(!clock_->isActive());
        clock_->advance(1000);
        QCOMPARE(field->text(), "10");
    }

    void movingOffThePressedHalfPauses_data() {
        QTest::addColumn<QString>("whereTo");
        QTest::newRow("onto the down half") << "down";
        QTest::newRow("off the button") << "outside";
    }
    // While the pointer is off the pressed half, the running timer's ticks do not step. Back on
    // it, the next 100 ms tick steps without a fresh 400 ms delay, which is why 100 ms gives 7.
    // Releasing off the button still stops the clock and never beeps.
    void movingOffThePressedHalfPauses() {
        QFETCH(QString, whereTo);
        CountField* field = window_->field;
        field->setText("5");
        CountFieldButton* button = field->spinButton();
        // Off the button means 30 pixels to its left at mid height.
        const QPoint off =
            whereTo == "down" ? downPoint(*field) : QPoint(-30, button->height() / 2);
        QTest::mousePress(button, Qt::LeftButton, {}, upPoint(*field));
        QCOMPARE(field->text(), "6");
        dragTo(button, off);
        clock_->advance(700);
        QCOMPARE(field->text(), "6");

        // Back on the pressed half the steps resume at the running timer's next tick.
        dragTo(button, upPoint(*field));
        clock_->advance(100);
        QCOMPARE(field->text(), "7");
        dragTo(button, off);
        clock_->advance(400);
        QCOMPARE(field->text(), "7");
        QTest::mouseRelease(button, Qt::LeftButton, {}, off);
        QVERIFY(!clock_->isActive());
        QCOMPARE(window_->beeps, 0);
    }

    // Hiding the field while the button is held stops the repeat. Once the field is shown again,
    // advancing past the delay must not step, since no press is active.
    void hidingEndsTheRepeat() {
        CountField* field = window_->field;
        CountFieldButton* button = field->spinButton();
        QTest::mousePress(button, Qt::LeftButton, {}, upPoint(*field));
        QVERIFY(clock_->isActive());
        field->hide();
        QVERIFY(!clock_->isActive());
        field->show();
        field->setText("5");
        clock_->advance(600);
        QCOMPARE(field->text(), "5");
    }

    // The program's own timer runs on the event loop: one real repeat, to see it wired up.
    void realTimerRepeats() {
        // The second field is used because only the first has the clock moved by hand.
        CountField* field = window_->next;
        field->setText("5");
        CountFieldButton* button = field->spinButton();
        QTest::mousePress(button, Qt::LeftButton, {}, upPoint(*field));
        // The interval starts at the 400 ms delay and is 100 ms after the first repeat. Text 7
        // means the press step plus one repeat, awaited for up to 3 seconds.
        QCOMPARE(button->repeatTimer().interval(), 400);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QString("7"), 3000);
        QCOMPARE(button->repeatTimer().interval(), 100);
        QTest::mouseRelease(button, Qt::LeftButton, {}, upPoint(*field));
        QVERIFY(!button->repeatTimer().isActive());
    }

    // The tooltip names the range 1 to 1024 and stays for 2.5 seconds.
    void hintSaysTheRange() {
        CountField* field = window_->field;
        QCOMPARE(field->toolTip(), QStringLiteral("Введи число от 1 до 1024"));
        QCOMPARE(field->toolTipDuration(), 2500);
        // The hint wakes after half a second, by the application's style.
        const Style style;
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    }

    // Clicking another field's button moves focus there. The field left behind loses focus and
    // clamps 0 to 1, and the clicked field steps 10 to 11.
    void buttonTakesFocusFromOtherField() {
        CountField* other = window_->field;
        CountField* clicked = window_->next;
        clicked->setText("10");
        other->setFocus();
        other->setText("0");
        QTest::mouseClick(clicked->spinButton(), Qt::LeftButton, {}, upPoint(*clicked));
        QCOMPARE(other->text(), "1");
        QVERIFY(clicked->hasFocus());
        QCOMPARE(clicked->text(), "11");
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CountFieldTest)
#include "CountFieldTest.moc"
