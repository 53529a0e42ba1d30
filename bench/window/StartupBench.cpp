// Start-up cost: the program's own start (title, both windows, settings read, first showing) beside
// a minimal Qt program that shows one empty window. Each start is a fresh process, timed from
// launch until the process has shown its window and ended, so that loading the libraries and
// creating the application object count for both alike.

#include "StartupBench.h"

#include "ui/app/ApplicationWindow.h"
#include "ui/app/KorvelApplication.h"
#include "ui/app/Startup.h"
#include "ui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace korvel;

namespace {

constexpr char kChildFlag[] = "--startup-child";

// Returns once the window is on the screen (exposed), so the first paint is counted.
void WaitUntilShown(QWidget& window) {
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
}

// One start of the named child, in ms; negative when it failed.
double StartMs(const QString& which) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), which});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        std::fprintf(stderr, "start-up child '%s' failed\n", qPrintable(which));
        return -1;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() || ms.front() < 0 ? -1 : ms[ms.size() / 2];
}

} // namespace

bool IsStartupChild(int argc, char** argv) {
    return argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0;
}

int RunStartupChild(int argc, char** argv) {
    if (std::strcmp(argv[2], "korvel") == 0) {
        KorvelApplication app(argc, argv);
        const auto windows = StartKorvel();
        WaitUntilShown(*windows->Main());
        return 0;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.resize(392, 409);
    // An empty window never loads a font; one line of text pays for the font database, which
    // every window with text pays at its first showing.
    QLabel text(QStringLiteral("Korvel"), &window);
    text.setVisible(std::strcmp(argv[2], "minimal-text") == 0);
    window.show();
    WaitUntilShown(window);
    return 0;
}

void MeasureStartup(bool quick) {
    const int runs = quick ? 5 : 21;
    // The three take turns, so a busy moment of the machine falls on all of them alike.
    std::vector<double> minimalMs;
    std::vector<double> minimalTextMs;
    std::vector<double> korvelMs;
    for (int run = 0; run < runs; ++run) {
        minimalMs.push_back(StartMs(QStringLiteral("minimal")));
        minimalTextMs.push_back(StartMs(QStringLiteral("minimal-text")));
        korvelMs.push_back(StartMs(QStringLiteral("korvel")));
    }
    const double minimal = Median(minimalMs);
    const double minimalText = Median(minimalTextMs);
    const double korvel = Median(korvelMs);
    std::printf("\nStart-up to the first shown window, a fresh process each (%s, median of %d)\n",
                qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-28s %10s\n", "program", "ms");
    std::printf("%-28s %10.1f\n", "minimal Qt window, empty", minimal);
    std::printf("%-28s %10.1f\n", "minimal Qt window, one label", minimalText);
    std::printf("%-28s %10.1f\n", "Korvel", korvel);
    if (minimal > 0 && minimalText > 0 && korvel > 0) {
        std::printf("%-28s %10.2f  (goal: 1.5 or less)\n", "Korvel / empty window",
                    korvel / minimal);
        std::printf("%-28s %10.2f\n", "Korvel / window with a label", korvel / minimalText);
    }
}
