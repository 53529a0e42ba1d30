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

    MainWindow& Main() const { return *windows_->Main(); }
    HelpWindow& Help() const { return *windows_->Help(); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
        windows_ = CreateKorvelWindows(ToFilePath(dir_.filePath(QStringLiteral("Korvel.ini"))));
        Main().show();
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }

    void cleanup() { windows_.reset(); }

    // Neither window is owned by or transient for the other, which would keep the help window
    // above the main window. On Windows both are owned by the application's hidden window, and
    // only the main window has a taskbar entry.
    void neitherWindowAboveTheOther() {
        test::MainControls(Main()).helpButton->click();
        QVERIFY(QTest::qWaitForWindowExposed(&Help()));
        QCOMPARE(Help().windowType(), Qt::Window);
        QVERIFY(Help().windowHandle()->transientParent() != Main().windowHandle());
        QVERIFY(Main().windowHandle()->transientParent() != Help().windowHandle());
#ifdef Q_OS_WIN
        const auto handle = [](QWidget& window) { return reinterpret_cast<HWND>(window.winId()); };
        const HWND owner = handle(*windows_);
        QVERIFY(GetWindow(handle(Main()), GW_OWNER) == owner);
        QVERIFY(GetWindow(handle(Help()), GW_OWNER) == owner);
        QVERIFY(!IsWindowVisible(owner));
        QVERIFY((GetWindowLongPtrW(handle(Main()), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
        QVERIFY((GetWindowLongPtrW(handle(Help()), GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0);
#else
        QVERIFY(Main().windowHandle()->transientParent() == nullptr);
        QVERIFY(Help().windowHandle()->transientParent() == nullptr);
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
        test::MainControls(Main()).helpButton->click();
        QVERIFY(QTest::qWaitForWindowExposed(&Help()));
        Help().move(Help().pos() + QPoint(30, 20));
        const QPoint place = Help().pos();
        if (help == QLatin1String("closed"))
            Help().close();
        else if (help == QLatin1String("minimised"))
            Help().showMinimized();

        Main().showMinimized();
        QTRY_VERIFY(Main().isMinimized());
        QVERIFY(!Help().isVisible() || Help().isMinimized());

        Main().showNormal();
        QTRY_VERIFY(!Main().isMinimized());
        QCOMPARE(Help().isVisible(), help != QLatin1String("closed"));
        QCOMPARE(Help().isMinimized(), help == QLatin1String("minimised"));
        if (help == QLatin1String("open")) {
            QCOMPARE(Help().pos(), place);
            QVERIFY(!Main().isMinimized());
        }
    }
};

QTEST_MAIN(ApplicationWindowTest)
#include "ApplicationWindowTest.moc"
