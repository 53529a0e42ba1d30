// The program's two windows as start-up makes them (CreateKorvelWindows): one application whose
// windows are not above one another, minimised and restored together. The stacking itself, as a
// window manager keeps it, is checked under openbox by tests/e2e/windows.sh.

#include "ui/app/ApplicationWindow.h"

#include "support/MainControls.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/Startup.h"
#include "ui/desktop/FilePath.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/MainWindow.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace korvel;

class ApplicationWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<ApplicationWindow> windows_;

    MainWindow& mainWindow() const { return *windows_->main(); }
    HelpWindow& helpWindow() const { return *windows_->help(); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        setApplicationTitle(QString::fromUtf16(kApplicationTitle));
        windows_ = createWindows(toFilePath(dir_.filePath(QStringLiteral("Korvel.ini"))));
        mainWindow().show();
        mainWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
    }

    void cleanup() { windows_.reset(); }

    // Neither window is owned by or transient for the other, which would keep the help window
    // above the main window. On Windows both are owned by the application's hidden window, and
    // only the main window has a taskbar entry.
    void neitherWindowAboveTheOther() {
        test::MainControls(mainWindow()).helpButton->click();
        QVERIFY(QTest::qWaitForWindowExposed(&helpWindow()));
        QCOMPARE(helpWindow().windowType(), Qt::Window);
        QVERIFY(helpWindow().windowHandle()->transientParent() != mainWindow().windowHandle());
        QVERIFY(mainWindow().windowHandle()->transientParent() != helpWindow().windowHandle());
#ifdef Q_OS_WIN
        const auto handle = [](QWidget& window) { return reinterpret_cast<HWND>(window.winId()); };
        const HWND owner = handle(*windows_);
        QVERIFY(GetWindow(handle(mainWindow()), GW_OWNER) == owner);
        QVERIFY(GetWindow(handle(helpWindow()), GW_OWNER) == owner);
        QVERIFY(!IsWindowVisible(owner));
        QVERIFY((GetWindowLongPtrW(handle(mainWindow()), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
        QVERIFY((GetWindowLongPtrW(handle(helpWindow()), GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0);
#else
        QVERIFY(mainWindow().windowHandle()->transientParent() == nullptr);
        QVERIFY(helpWindow().windowHandle()->transientParent() == nullptr);
#endif
    }

    // Minimising the main window takes the help window off the screen; restoring the main window
    // brings back the help window only if it was on the screen, where it was.
    void minimisedAndRestoredTogether_data() {
        QTest::addColumn<QString>("help");
        QTest::newRow("help window open") << QStringLiteral("open");
        QTest::newRow("help window closed") << QStringLiteral("closed");
        QTest::newRow("help window minimised by itself") << QStringLiteral("minimised");
    }

    void minimisedAndRestoredTogether() {
        QFETCH(QString, help);
        test::MainControls(mainWindow()).helpButton->click();
        QVERIFY(QTest::qWaitForWindowExposed(&helpWindow()));
        helpWindow().move(helpWindow().pos() + QPoint(30, 20));
        const QPoint place = helpWindow().pos();
        if (help == QLatin1String("closed"))
            helpWindow().close();
        else if (help == QLatin1String("minimised"))
            helpWindow().showMinimized();

        mainWindow().showMinimized();
        QTRY_VERIFY(mainWindow().isMinimized());
        QVERIFY(!helpWindow().isVisible() || helpWindow().isMinimized());

        mainWindow().showNormal();
        QTRY_VERIFY(!mainWindow().isMinimized());
        QCOMPARE(helpWindow().isVisible(), help != QLatin1String("closed"));
        QCOMPARE(helpWindow().isMinimized(), help == QLatin1String("minimised"));
        if (help == QLatin1String("open")) {
            QCOMPARE(helpWindow().pos(), place);
            QVERIFY(!mainWindow().isMinimized());
        }
    }
};

QTEST_MAIN(ApplicationWindowTest)
#include "ApplicationWindowTest.moc"
