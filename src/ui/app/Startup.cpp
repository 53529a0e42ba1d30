#include "ui/app/Startup.h"

#include "settings/SettingsLocation.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/ApplicationWindow.h"
#include "ui/desktop/FilePath.h"
#include "ui/desktop/WindowPlacement.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/look/Icon.h"
#include "ui/look/Style.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <filesystem>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvel {

namespace {

// The starter of the program may ask for a maximised or a minimised first showing; Windows passes
// that request in the start-up information. Elsewhere nothing asks, and the window opens normal.
void showAsRequested(QWidget& window) {
#ifdef Q_OS_WIN
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        switch (info.wShowWindow) {
        case SW_SHOWMAXIMIZED:
            window.showMaximized();
            return;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
            window.showMinimized();
            return;
        default:
            break;
        }
    }
#endif
    window.show();
}

} // namespace

std::unique_ptr<ApplicationWindow> createWindows(std::filesystem::path settingsPath,
                                                 FileOwnership ownership) {
    auto application = std::make_unique<ApplicationWindow>();
    QWidget* parent = application->parentForWindows();
    auto* main = new MainWindow(std::move(settingsPath), nullptr, parent, ownership);
    auto* help = new HelpWindow(parent);
    main->setHelpWindow(help);
    application->hold(main, help);
    return application;
}

std::unique_ptr<ApplicationWindow> startApplication() {
    setApplicationTitle(QString::fromUtf16(kApplicationTitle));
    // Hints wake up after half a second; the application takes the style over.
    QApplication::setStyle(new Style);
    QApplication::setWindowIcon(korvelIcon());

    // An installed copy keeps the settings in the account's own folder; a portable one (the
    // marker beside the executable) beside itself, wherever it was started from.
    // The account's own file must be the user's alone.
    const SettingsFile settings =
        settingsFileForProgram(toFilePath(QCoreApplication::applicationDirPath()));
    auto windows = createWindows(settings.path, settings.ownership);
    MainWindow* main = windows->main();
    // The program ends when the main window has closed, and only then. Qt would also end it when
    // the last window it counts closes, and it counts no window that belongs to another, as on
    // Windows both windows belong to the application's hidden window: closing a message box
    // would end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(main, &MainWindow::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // Centred once, on the whole virtual desktop. The outer size is known only once the window
    // manager has framed the window, so the first guess is set right as soon as it is known.
    moveToDesktopCentre(main);
    showAsRequested(*main);
    centreWhenFramed(main);
    return windows;
}

} // namespace korvel
