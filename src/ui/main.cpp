#include "ApplicationTitle.h"
#include "Korvel.h"
#include "KorvelApplication.h"
#include "SettingsStore.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

std::filesystem::path ToPath(const QString& name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QRect Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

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

int main(int argc, char* argv[]) {
    KorvelApplication app(argc, argv);
    SetApplicationTitle(QString::fromUtf16(kKorvelTitle));

    // The settings live beside the executable, wherever the program was started from.
    auto form1 = std::make_unique<TForm1>(
        korvel::SettingsPathIn(ToPath(QCoreApplication::applicationDirPath())));
    Form1 = form1.get();
    // A child of the main window, so it leaves the screen when the main window is minimised and
    // is destroyed before it at the end.
    Form2 = new TForm2(Form1);
    QObject::connect(Form1, &TForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Centred once, on the whole virtual desktop. The outer size is known only once the window
    // manager has framed the window, so the first guess is set right after the first showing.
    const QSize guessed = Form1->frameGeometry().size();
    Form1->move(DesktopCentredPosition(guessed, Desktop()));
    ShowAsRequested(*Form1);
    QTimer::singleShot(100, Form1, [guessed] {
        const QSize outer = Form1->frameGeometry().size();
        if (outer != guessed && Form1->windowState() == Qt::WindowNoState)
            Form1->move(DesktopCentredPosition(outer, Desktop()));
    });

    const int code = app.exec();
    Form2 = nullptr;
    Form1 = nullptr;
    return code;
}
