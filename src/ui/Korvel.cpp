#include "Korvel.h"

#include "ApplicationTitle.h"
#include "KorvelIcon.h"
#include "KorvelStyle.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <filesystem>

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

QString FailureReportText(const QString& message) {
    // Compared as the code-page-1251 byte would be: every character outside ASCII lies above
    // 127 in that code page as in Unicode, so the Unicode code decides the same way.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ReportFailure(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    ShowMessage(nullptr, FailureReportText(message), QMessageBox::Critical);
}

void ReportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& failure) {
            ReportFailure(QString::fromUtf8(failure.what()));
        } catch (...) {
            ReportFailure(QStringLiteral("Unknown failure"));
        }
    } catch (...) {
        // Showing the report itself failed (no memory for the box, say): nothing is left to tell
        // the user with, and the program goes on with the next event.
    }
}

std::unique_ptr<TForm1> StartKorvel() {
    SetApplicationTitle(QString::fromUtf16(kKorvelTitle));
    // Hints wake up after half a second; the application takes the style over.
    QApplication::setStyle(new KorvelStyle);
    QApplication::setWindowIcon(KorvelIcon());

    // The settings live beside the executable, wherever the program was started from.
    auto form1 = std::make_unique<TForm1>(
        korvel::SettingsPathIn(ToPath(QCoreApplication::applicationDirPath())));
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
    // manager has framed the window, so the first guess is set right after the first showing.
    const QSize guessed = Form1->frameGeometry().size();
    MoveToDesktopCentre(Form1);
    ShowAsRequested(*Form1);
    QTimer::singleShot(100, Form1, [guessed] {
        if (Form1->frameGeometry().size() != guessed && Form1->windowState() == Qt::WindowNoState)
            MoveToDesktopCentre(Form1);
    });
    return form1;
}
