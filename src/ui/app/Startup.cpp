#include "ui/app/Startup.h"

#include "settings/SettingsLocation.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/FilePath.h"
#include "ui/app/KorvelIcon.h"
#include "ui/app/KorvelStyle.h"
#include "ui/app/WindowPlacement.h"
#include "ui/helpwindow/Unit2.h"
#include "ui/mainwindow/Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <filesystem>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvel {

namespace {

// The starter of the program may ask for a maximised or a minimised first showing; Windows passes
// that request in the start-up information. Elsewhere nothing asks, and the window opens normal.
void ShowAsRequested(QWidget& window) {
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

std::unique_ptr<TForm1> StartKorvel() {
    SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
    // Hints wake up after half a second; the application takes the style over.
    QApplication::setStyle(new KorvelStyle);
    QApplication::setWindowIcon(KorvelIcon());

    // An installed copy keeps the settings in the account's own folder; a portable one (the
    // marker beside the executable) beside itself, wherever it was started from.
    auto form1 = std::make_unique<TForm1>(
        korvel::SettingsPathFor(ToFilePath(QCoreApplication::applicationDirPath())));
    Form1 = form1.get();
    // A child of the main window, so it leaves the screen when the main window is minimised and
    // is destroyed before it at the end.
    Form2 = new TForm2(Form1);
    QObject::connect(Form1, &TForm1::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(Form1, &QObject::destroyed, [] {
        Form2 = nullptr;
        Form1 = nullptr;
    });

    // Centred once, on the whole virtual desktop. The outer size is known only once the window
    // manager has framed the window, so the first guess is set right as soon as it is known.
    MoveToDesktopCentre(Form1);
    ShowAsRequested(*Form1);
    CentreWhenFramed(Form1);
    return form1;
}

} // namespace korvel
