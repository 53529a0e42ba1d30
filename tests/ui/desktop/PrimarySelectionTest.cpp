// "Выделить всё" from a text control's context menu offers the whole text to X11's primary
// selection (the middle-button paste), as Ctrl+A does. Only a real X server has that selection:
// the offscreen run skips, the run on Xvfb (KORVEL_TEST_DESKTOP=x11) checks every text control
// of both windows.

#include "support/MainControls.h"
#include "support/TestDesktop.h"
#include "support/TestWindows.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/FilePath.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace korvel;

// One data row per text control: the main window's output area, length field and other-characters
// field, and the help window's text.
class PrimarySelectionTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file, so the run never touches the user's own settings.
    QTemporaryDir dir_;
    // Both windows are opened once in initTestCase and shared by every row.
    test::TestWindows windows_;

private slots:
    void initTestCase() {
        // With no primary selection the test skips, unless a test desktop was asked for. In that
        // case the QVERIFY2 fails first, so an X server without the selection cannot pass
        // unnoticed.
        if (!QApplication::clipboard()->supportsSelection()) {
            QVERIFY2(test::testDesktop().isEmpty(), "no primary selection on this X server");
            QSKIP("this platform has no primary selection");
        }
        QVERIFY(dir_.isValid());
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
        windows_ = test::openTestWindows(toFilePath(dir_.filePath(QStringLiteral("Korvel.ini"))));
        QVERIFY(QTest::qWaitForWindowActive(windows_.main.get()));
        const test::MainControls controls(*windows_.main);
        // Generating with other characters checked fills the output area, which its row needs to
        // be non-empty.
        controls.otherBox->setChecked(true);
        controls.generateButton->click();
    }

    void cleanupTestCase() { windows_.destroy(); }

    void selectAllFromTheMenu_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"outputArea", "lengthField", "otherField", "helpText"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void selectAllFromTheMenu() {
        QFETCH(QString, control);
        const bool help = control == QLatin1String("helpText");
        if (help) {
            test::MainControls(*windows_.main).helpButton->click();
            QVERIFY(QTest::qWaitForWindowActive(windows_.help.get()));
        } else {
            windows_.main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(windows_.main.get()));
        }
        QWidget* widget = help ? windows_.help->findChild<QWidget*>(control)
                               : windows_.main->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QString whole;
        QWidget* clicked = widget;
        // A plain text edit gets its context menu events on its viewport, so the event goes there.
        // Every other row is taken to be a QLineEdit.
        if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
            whole = area->toPlainText();
            clicked = area->viewport();
        } else {
            whole = qobject_cast<QLineEdit*>(widget)->text();
        }
        QVERIFY(!whole.isEmpty());
        widget->setFocus();
        QClipboard* clipboard = QApplication::clipboard();
        // Seeding the selection with another text means a pass proves the menu wrote it, not that
        // it was left from an earlier row.
        clipboard->setText(QStringLiteral("stale"), QClipboard::Selection);

        const QPoint at(5, 5);
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &press);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // The action is matched by the shortcut text after the tab in its label, not by the
        // label's words.
        const QString selectAllKeys = QKeySequence(QKeySequence::SelectAll).toString();
        QAction* selectAll = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(QLatin1Char('\t') + selectAllKeys))
                selectAll = action;
        QVERIFY(selectAll != nullptr);
        selectAll->trigger();
        // Triggering an action does not close the popup, so it is closed before the next row opens
        // its own.
        menu->close();
        // QTRY_COMPARE keeps the event loop running, since the X server may deliver the new
        // selection after a delay.
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), whole);
    }
};

QTEST_MAIN(PrimarySelectionTest)
#include "PrimarySelectionTest.moc"
