// Drives the real main window with key and mouse events on the offscreen platform.

#include "generation/CharacterPool.h"
#include "generation/ClockRandom.h"
#include "generation/Cp1251.h"
#include "generation/PasswordBatch.h"
#include "generation/TOptions.h"
#include "support/DefaultOther.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/Beep.h"
#include "ui/app/FilePath.h"
#include "ui/app/KorvelFonts.h"
#include "ui/app/MessageBox.h"
#include "ui/helpwindow/Unit2.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/CountFieldButton.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"
#include "ui/mainwindow/Unit1.h"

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

const QString kEmptyPoolMessage = QStringLiteral("Выбери символы пароля!");

struct Message {
    QString text;
    QMessageBox::Icon icon;
};

std::chrono::system_clock::time_point FixedClock() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1234567));
}

// What the window must show for a batch drawn from the fixed clock.
QString ExpectedBatch(const korvel::TOptions& options) {
    korvel::ClockRandom source(FixedClock);
    std::string bytes = korvel::GenerateBatch(options, korvel::BuildPool(options), source);
    QString text = QString::fromStdU16String(korvel::DecodeCp1251(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> help_;
    QList<Message> messages_;
    int beeps_ = 0;

    QString IniPath() const { return dir_.filePath(QStringLiteral("Korvel.ini")); }

    void WriteIni(const QByteArray& content) {
        QFile file(IniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QByteArray ReadIni() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A window over the given settings file, shown and active as after start-up.
    TForm1& Open(const std::filesystem::path& settings) {
        form_ =
            std::make_unique<TForm1>(settings, std::make_unique<korvel::ClockRandom>(FixedClock));
        Form1 = form_.get();
        help_ = std::make_unique<TForm2>();
        Form2 = help_.get();
        form_->show();
        if (!QTest::qWaitForWindowActive(form_.get()))
            qWarning("main window did not become active");
        return *form_;
    }
    TForm1& Open() { return Open(ToFilePath(IniPath())); }

    QWidget* Named(const QString& name) const {
        return name == QLatin1String("Form1") ? form_.get() : form_->findChild<QWidget*>(name);
    }

    static QString FocusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QFile::remove(IniPath());
        messages_.clear();
        beeps_ = 0;
        SetMessageHook([this](const QString& text, QMessageBox::Icon icon) {
            messages_.append({text, icon});
        });
        SetBeepHook([this] { ++beeps_; });
        SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
    }

    void cleanup() {
        if (form_)
            form_->setAttribute(Qt::WA_DeleteOnClose, false);
        Form2 = nullptr;
        Form1 = nullptr;
        help_.reset();
        form_.reset();
        SetMessageHook({});
        SetBeepHook({});
    }

    void startWithoutFile_showsTheStartChoices() {
        TForm1& w = Open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Korvel  ver 1.0"));
        QCOMPARE(w.size(), QSize(392, 409));
        QVERIFY(w.CB_N->isChecked());
        QVERIFY(w.CB_LS->isChecked());
        for (QCheckBox* off : {w.CB_LB, w.CB_RS, w.CB_RB, w.CB_O, w.CB_S})
            QVERIFY2(!off->isChecked(), qPrintable(off->objectName()));
        QVERIFY(!w.Edit_Other->isEnabled());
        QCOMPARE(w.Edit_Other->text(), QString::fromStdU16String(test::kDefaultOtherText));
        QCOMPARE(w.RxSpin_Simv->text(), QStringLiteral("5"));
        QCOMPARE(w.RxSpin_Strok->text(), QStringLiteral("10"));
        QVERIFY(w.Memo1->toPlainText().isEmpty());
        QCOMPARE(FocusName(), QStringLiteral("CB_N"));
    }

    void startWithSavedChoices_restoresThem() {
        // The other-symbols text in code page 1251: "Ёж#" (A8 E6 23).
        WriteIni("[Option]\r\nCB_N=0\r\nCB_LS=0\r\nCB_LB=1\r\nCB_RS=1\r\nCB_RB=0\r\nCB_O=1\r\n"
                 "CB_S=1\r\nKSimv=5000\r\nKStrok=0\r\nOther=\xA8\xE6#\r\n");
        TForm1& w = Open();
        QVERIFY(!w.CB_N->isChecked());
        QVERIFY(w.CB_LB->isChecked());
        QVERIFY(w.CB_RS->isChecked());
        QVERIFY(w.CB_O->isChecked());
        QVERIFY(w.CB_S->isChecked());
        QVERIFY(w.Edit_Other->isEnabled());
        QCOMPARE(w.Edit_Other->text(), QStringLiteral("Ёж#"));
        QCOMPARE(w.RxSpin_Simv->text(), QStringLiteral("1024"));
        QCOMPARE(w.RxSpin_Strok->text(), QStringLiteral("1"));
    }

    void otherSymbolsField_followsItsBox_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse click") << "click";
        QTest::newRow("Space") << "space";
    }
    void otherSymbolsField_followsItsBox() {
        QFETCH(QString, how);
        TForm1& w = Open();
        const QString before = w.Edit_Other->text();
        for (bool expected : {true, false, true}) {
            if (how == QLatin1String("click")) {
                QTest::mouseClick(w.CB_O, Qt::LeftButton, {}, QPoint(5, w.CB_O->height() / 2));
            } else {
                w.CB_O->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w.CB_O, Qt::Key_Space);
            }
            QCOMPARE(w.CB_O->isChecked(), expected);
            QCOMPARE(w.Edit_Other->isEnabled(), expected);
            QCOMPARE(w.Edit_Other->text(), before);
        }
    }

    void tabCycle_data() {
        QTest::addColumn<bool>("otherOn");
        QTest::addColumn<QStringList>("cycle");
        const QStringList tail{"RxSpin_Simv", "RxSpin_Strok", "CB_S",      "Memo1",
                               "But_Start",   "But_Help",     "But_Close", "CB_N"};
        const QStringList head{"CB_N", "CB_LS", "CB_LB", "CB_RS", "CB_RB", "CB_O"};
        QTest::newRow("other symbols off") << false << head + tail;
        QTest::newRow("other symbols on") << true << head + QStringList{"Edit_Other"} + tail;
    }
    void tabCycle() {
        QFETCH(bool, otherOn);
        QFETCH(QStringList, cycle);
        TForm1& w = Open();
        w.CB_O->setChecked(otherOn);
        w.CB_N->setFocus(Qt::TabFocusReason);
        QStringList forward{FocusName()};
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << FocusName();
        }
        QCOMPARE(forward, cycle);
        QStringList backward{FocusName()};
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << FocusName();
        }
        std::reverse(cycle.begin(), cycle.end());
        QCOMPARE(backward, cycle);
    }

    void arrowKeys_moveAmongSiblings_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("down in the group") << "CB_N" << int(Qt::Key_Down) << "CB_LS";
        QTest::newRow("right in the group") << "CB_LB" << int(Qt::Key_Right) << "CB_RS";
        QTest::newRow("up wraps past the disabled field") << "CB_N" << int(Qt::Key_Up) << "CB_O";
        QTest::newRow("left from Generate") << "But_Start" << int(Qt::Key_Left) << "Memo1";
        QTest::newRow("right from Close wraps")
            << "But_Close" << int(Qt::Key_Right) << "RxSpin_Simv";
        QTest::newRow("alone in its group") << "CB_S" << int(Qt::Key_Down) << "CB_S";
    }
    void arrowKeys_moveAmongSiblings() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Open();
        Named(from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Named(from), Qt::Key(key));
        QCOMPARE(FocusName(), to);
    }

    // Enter and Escape by focused control: which command the key runs.
    void dialogKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        const struct {
            const char* focus;
            const char* enter;
        } rows[] = {
            {"CB_N", "generate"},        {"CB_S", "generate"},         {"Edit_Other", "generate"},
            {"RxSpin_Simv", "generate"}, {"RxSpin_Strok", "generate"}, {"Memo1", "generate"},
            {"But_Start", "generate"},   {"But_Help", "help"},         {"But_Close", "close"},
        };
        for (const auto& row : rows) {
            const QByteArray f(row.focus);
            QTest::newRow(f + " Enter") << row.focus << int(Qt::Key_Return) << 0 << row.enter;
            QTest::newRow(f + " keypad Enter")
                << row.focus << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << row.enter;
            QTest::newRow(f + " Escape") << row.focus << int(Qt::Key_Escape) << 0 << "close";
            QTest::newRow(f + " Shift+Enter")
                << row.focus << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "none";
            QTest::newRow(f + " Alt+Escape")
                << row.focus << int(Qt::Key_Escape) << int(Qt::AltModifier) << "none";
        }
    }
    void dialogKeys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        TForm1& w = Open();
        w.CB_O->setChecked(true);
        QSignalSpy closed(&w, &TForm1::Closed);
        QWidget* target = Named(focus);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(FocusName(), focus);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const bool generated = !w.Memo1->toPlainText().isEmpty();
        const bool helped = help_->isVisible();
        const bool closedNow = closed.count() == 1;
        QCOMPARE(generated, command == QLatin1String("generate"));
        QCOMPARE(helped, command == QLatin1String("help"));
        QCOMPARE(closedNow, command == QLatin1String("close"));
        QCOMPARE(w.isVisible(), !closedNow);
    }

    void ctrlEnterInOutput_insertsLineBreak() {
        TForm1& w = Open();
        QTest::keyClick(w.But_Start, Qt::Key_Return);
        const QString batch = w.Memo1->toPlainText();
        QTest::keyClick(w.Memo1, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("\n") + batch);
    }

    void generate_leavesTextCaretAndFocus() {
        TForm1& w = Open();
        w.CB_RB->setChecked(true);
        w.RxSpin_Strok->SetValue(300);
        w.RxSpin_Simv->SetValue(700);
        // A scrolled view and a selection from an earlier batch must not survive.
        QTest::mouseClick(w.But_Start, Qt::LeftButton);
        w.Memo1->selectAll();
        w.Memo1->verticalScrollBar()->setValue(w.Memo1->verticalScrollBar()->maximum());
        QTest::mouseClick(w.But_Start, Qt::LeftButton);

        korvel::TOptions options;
        options.CB_RB = true;
        options.KStrok = 300;
        options.KSimv = 700;
        const QString text = w.Memo1->toPlainText();
        QCOMPARE(text, ExpectedBatch(options));
        QVERIFY(!text.endsWith(u'\n'));
        QCOMPARE(text.count(u'\n'), 299);
        const QTextCursor caret = w.Memo1->textCursor();
        QCOMPARE(caret.position(), 0);
        QVERIFY(!caret.hasSelection());
        QCOMPARE(w.Memo1->verticalScrollBar()->value(), 0);
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));
        QVERIFY(messages_.isEmpty());
    }

    // One count field holds the focus and a freshly typed text; Enter reads it before any
    // leaving could clamp it, and moving the focus to the output afterwards clamps it.
    void generate_withUnusualCounts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("after");
        QTest::newRow("2000 characters") << "RxSpin_Simv"
                                         << "2000" << 10 << 2000 << "1024";
        QTest::newRow("no passwords") << "RxSpin_Strok"
                                      << "0" << 0 << 0 << "1";
        QTest::newRow("negative count of passwords") << "RxSpin_Strok"
                                                     << "-5" << 0 << 0 << "1";
        QTest::newRow("empty lines") << "RxSpin_Simv"
                                     << "-3" << 10 << 0 << "1";
        QTest::newRow("2000 passwords") << "RxSpin_Strok"
                                        << "2000" << 2000 << 5 << "1024";
        QTest::newRow("an emptied field reads 1") << "RxSpin_Simv"
                                                  << "" << 10 << 1 << "";
        QTest::newRow("plus sign stays") << "RxSpin_Simv"
                                         << "+5" << 10 << 5 << "+5";
        QTest::newRow("leading zeros stay") << "RxSpin_Strok"
                                            << "007" << 7 << 5 << "007";
    }
    void generate_withUnusualCounts() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, lines);
        QFETCH(int, length);
        QFETCH(QString, after);
        Open();
        auto* count = qobject_cast<CountField*>(Named(field));
        count->setFocus(Qt::MouseFocusReason);
        count->selectAll();
        QTest::keyClicks(count, typed);
        if (typed.isEmpty())
            QTest::keyClick(count, Qt::Key_Delete);
        QTest::keyClick(count, Qt::Key_Return);
        const QString text = form_->Memo1->toPlainText();
        const QStringList got = lines == 0 ? QStringList() : text.split(u'\n');
        QCOMPARE(text.isEmpty(), lines == 0);
        QCOMPARE(got.size(), lines);
        for (const QString& line : got)
            QCOMPARE(line.size(), length);
        QCOMPARE(FocusName(), QStringLiteral("Memo1"));
        QCOMPARE(count->text(), after);
    }

    void emptyPool_showsMessageAndKeepsOldText_data() {
        QTest::addColumn<bool>("otherOn");
        QTest::newRow("nothing ticked") << false;
        QTest::newRow("only other symbols, empty") << true;
    }
    void emptyPool_showsMessageAndKeepsOldText() {
        QFETCH(bool, otherOn);
        TForm1& w = Open();
        QTest::mouseClick(w.But_Start, Qt::LeftButton);
        const QString old = w.Memo1->toPlainText();
        QTextCursor caret = w.Memo1->textCursor();
        caret.setPosition(3);
        w.Memo1->setTextCursor(caret);
        w.CB_N->setChecked(false);
        w.CB_LS->setChecked(false);
        w.CB_O->setChecked(otherOn);
        w.Edit_Other->clear();
        // A count field holding 0 is not read, so it is not clamped either.
        w.RxSpin_Strok->setFocus(Qt::MouseFocusReason);
        w.RxSpin_Strok->setText(QStringLiteral("0"));
        QTest::keyClick(w.RxSpin_Strok, Qt::Key_Return);

        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, kEmptyPoolMessage);
        QCOMPARE(messages_[0].icon, QMessageBox::NoIcon);
        QCOMPARE(w.Memo1->toPlainText(), old);
        QCOMPARE(w.Memo1->textCursor().position(), 3);
        QCOMPARE(w.RxSpin_Strok->text(), QStringLiteral("0"));
        QCOMPARE(FocusName(), QStringLiteral("RxSpin_Strok"));
    }

    void closeWithSaveTicked_writesTheChoices_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("savedSimv");
        // A click on the button takes the focus out of the count field first, which clamps it.
        QTest::newRow("Close button") << "button" << QByteArray("KSimv=1024");
        QTest::newRow("Escape") << "escape" << QByteArray("KSimv=9999");
        QTest::newRow("close box") << "close" << QByteArray("KSimv=9999");
    }
    void closeWithSaveTicked_writesTheChoices() {
        QFETCH(QString, how);
        QFETCH(QByteArray, savedSimv);
        TForm1& w = Open();
        w.CB_S->setChecked(true);
        w.CB_RS->setChecked(true);
        // No leaving happens on close: the unclamped number is what gets saved.
        w.RxSpin_Simv->setFocus(Qt::MouseFocusReason);
        w.RxSpin_Simv->setText(QStringLiteral("9999"));
        QSignalSpy closed(&w, &TForm1::Closed);
        if (how == QLatin1String("button"))
            QTest::mouseClick(w.But_Close, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(w.RxSpin_Simv, Qt::Key_Escape);
        else
            w.close();
        QCOMPARE(closed.count(), 1);
        const QByteArray ini = ReadIni();
        QVERIFY2(ini.contains("CB_RS=1"), ini.constData());
        QVERIFY2(ini.contains(savedSimv), ini.constData());
        QVERIFY2(ini.contains("CB_S=1"), ini.constData());
    }

    void closeWithSaveCleared_writesNothing() {
        TForm1& w = Open();
        QSignalSpy closed(&w, &TForm1::Closed);
        QTest::keyClick(w.CB_N, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!QFile::exists(IniPath()));
    }

    void closeWithUnwritableFile_reportsAndStaysOpen() {
        // A file stands where the settings folder should be, so no write can succeed.
        const QString blocker = dir_.filePath(QStringLiteral("blocker"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const auto settings = ToFilePath(blocker) / "Korvel.ini";
        TForm1& w = Open(settings);
        w.CB_S->setChecked(true);
        w.CB_LB->setChecked(true);
        QSignalSpy closed(&w, &TForm1::Closed);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::keyClick(w.CB_N, Qt::Key_Escape);
            QCOMPARE(messages_.size(), attempt);
            QCOMPARE(messages_.last().icon, QMessageBox::Critical);
            QCOMPARE(messages_.last().text, QStringLiteral("Unable to write to %1.")
                                                .arg(QString::fromStdString(settings.string())));
            QVERIFY(w.isVisible());
            QVERIFY(w.CB_LB->isChecked());
            QCOMPARE(closed.count(), 0);
        }
        w.CB_S->setChecked(false);
        QTest::keyClick(w.CB_N, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(messages_.size(), 2);
    }

    void countButtonClick_clampsTheOtherField() {
        TForm1& w = Open();
        w.RxSpin_Strok->setFocus(Qt::MouseFocusReason);
        w.RxSpin_Strok->setText(QStringLiteral("0"));
        QWidget* button = w.RxSpin_Simv->SpinButton();
        // The upper-left corner of the button is its up half.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(w.RxSpin_Strok->text(), QStringLiteral("1"));
        QCOMPARE(FocusName(), QStringLiteral("RxSpin_Simv"));
        QCOMPARE(w.RxSpin_Simv->text(), QStringLiteral("6"));
    }

    // Each check box has its rectangle, 177 x 17 (CB_S 280 x 17), and a click anywhere inside
    // toggles that box: right of the caption as well as on it. Points in the window; the
    // box that toggles, or none. Neighbouring boxes share one row, where the later-created lies
    // above (CB_LS is created before CB_N).
    void checkBoxClickArea_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("toggled");
        struct Place {
            const char* name;
            int left, top, width;
        };
        const Place boxes[] = {{"CB_N", 28, 32, 177},  {"CB_LS", 28, 48, 177},
                               {"CB_LB", 28, 64, 177}, {"CB_RS", 28, 80, 177},
                               {"CB_RB", 28, 96, 177}, {"CB_O", 28, 112, 177},
                               {"CB_S", 28, 164, 280}};
        for (const Place& b : boxes) {
            const int right = b.left + b.width - 1;
            const int middle = b.top + 8;
            const auto row = [&](const char* where, QPoint at, const char* toggled) {
                QTest::addRow("%s %s", b.name, where) << at << QString::fromLatin1(toggled);
            };
            row("on the box", QPoint(b.left + 6, middle), b.name);
            row("top-left pixel", QPoint(b.left, b.top + 1), b.name);
            row("right of the caption", QPoint(right - 10, middle), b.name);
            row("right edge", QPoint(right, middle), b.name);
            row("bottom-right pixel", QPoint(right, b.top + 15), b.name);
            row("left of it", QPoint(b.left - 1, middle), "");
            row("right of it", QPoint(right + 1, middle), "");
        }
        QTest::newRow("above CB_N") << QPoint(100, 31) << QString();
        QTest::newRow("row shared by CB_N and CB_LS") << QPoint(100, 48) << QStringLiteral("CB_N");
        QTest::newRow("below CB_O") << QPoint(100, 129) << QString();
        QTest::newRow("above CB_S") << QPoint(100, 163) << QString();
        QTest::newRow("below CB_S") << QPoint(100, 181) << QString();
    }
    void checkBoxClickArea() {
        QFETCH(QPoint, at);
        QFETCH(QString, toggled);
        TForm1& w = Open();
        const QList<QCheckBox*> boxes = {w.CB_N,  w.CB_LS, w.CB_LB, w.CB_RS,
                                         w.CB_RB, w.CB_O,  w.CB_S};
        QList<bool> before;
        for (QCheckBox* box : boxes)
            before.append(box->isChecked());
        // The click goes where the window system would send it: to the topmost control there.
        QWidget* target = w.childAt(at);
        if (target == nullptr)
            target = &w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&w, at));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const bool changed = boxes[i]->isChecked() != before[i];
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
        TForm1& w = Open();
        const QStringList asked = SansFont(11).families();
        QVERIFY2(asked.contains(QFontInfo(w.font()).family()),
                 qPrintable(QFontInfo(w.font()).family() + QStringLiteral(" stands in for ") +
                            asked.join(QStringLiteral(", "))));

        for (QLabel* label : {w.Lab_Simv, w.Lab_Strok}) {
            const QFontMetrics metrics(label->font());
            const QStringList lines = label->text().split(u'\n');
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= label->contentsRect().width(),
                         qPrintable(label->objectName() + QStringLiteral(": ") + line));
            QVERIFY2(metrics.lineSpacing() * lines.size() <= label->contentsRect().height() + 1,
                     qPrintable(label->objectName()));
        }

        for (QCheckBox* box : {w.CB_N, w.CB_LS, w.CB_LB, w.CB_RS, w.CB_RB, w.CB_O, w.CB_S}) {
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
        TForm1& w = Open();
        const QRect button = w.But_Close->geometry();
        w.showMaximized();
        QTRY_VERIFY2(w.width() > 392 && w.height() > 409,
                     qPrintable(QStringLiteral("%1 x %2").arg(w.width()).arg(w.height())));
        QCOMPARE(w.But_Close->geometry(), button);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = w.palette().color(QPalette::Window).rgb();
        QCOMPARE(shot.size(), w.size());
        QCOMPARE(shot.pixel(w.width() - 1, w.height() - 1), background);
        QCOMPARE(shot.pixel(w.width() - 1, 0), background);

        w.showNormal();
        QTRY_COMPARE(w.size(), QSize(392, 409));
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QVERIFY(w.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        else
            QCOMPARE(w.maximumSize(), QSize(392, 409));
    }

    // Overlapping group boxes cover each other in creation order: GBox_Kolvo, created
    // inside GBox_Simv after it, hides GBox_Simv's top line behind its caption "Количество"; and
    // GBox_Simv, created after GBox_Save and reaching down to 161, hides GBox_Save's top edge
    // at 154. Checked on the rendered window.
    void groupBoxesCoverInCreationOrder() {
        TForm1& w = Open();
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = w.palette().color(QPalette::Window).rgb();

        // GBox_Simv's top line, as it runs left of its own caption.
        QList<int> lineRows;
        for (int y = 16; y < 40; ++y)
            if (shot.pixel(19, y) != background)
                lineRows.append(y);
        QVERIFY2(!lineRows.isEmpty(), "no frame line found at GBox_Simv's top left");

        QStyleOptionGroupBox option;
        option.initFrom(w.GBox_Kolvo);
        option.text = w.GBox_Kolvo->title();
        option.textAlignment = w.GBox_Kolvo->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = w.GBox_Kolvo->style()
                                ->subControlRect(QStyle::CC_GroupBox, &option,
                                                 QStyle::SC_GroupBoxLabel, w.GBox_Kolvo)
                                .translated(w.GBox_Kolvo->mapTo(&w, QPoint(0, 0)));
        QVERIFY(label.width() > 30);
        int crossed = 0;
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
        QVERIFY2(crossed > 0, "GBox_Simv's line does not pass the caption's rows at all");

        // GBox_Save's top edge (154 to 160) lies under GBox_Simv: plain window colour there.
        for (int y = 154; y <= 157; ++y)
            for (int x = 24; x <= 368; ++x)
                QVERIFY2(
                    shot.pixel(x, y) == background,
                    qPrintable(QStringLiteral("GBox_Save shows through at %1, %2").arg(x).arg(y)));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
