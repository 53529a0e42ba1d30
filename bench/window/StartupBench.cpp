// Start-up cost: the program's own start (title, main window, settings read, first showing) beside
// a minimal Qt program that shows one window, empty or with one label. Each start is a fresh
// process, timed from launch until the process has shown its window and ended, so that loading
// the libraries and creating the application object count for all alike. Beside the time as the
// caller sees it, the processor time the child used, which a busy machine disturbs far less.

#include "StartupBench.h"

#include "ui/app/Application.h"
#include "ui/app/ApplicationWindow.h"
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

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

using namespace korvel;

namespace {

constexpr char kChildFlag[] = "--startup-child";

// Returns once the window is on the screen (exposed), so the first paint is counted.
void waitUntilShown(QWidget& window) {
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
}

struct Start {
    double ms = -1;    // launch to end as the caller sees it; negative when the child failed
    double cpuMs = -1; // the child's own processor time, user and system; negative where unknown
};

// The processor time of every child that has ended and been waited for so far.
double childrenCpuMs() {
#if defined(Q_OS_UNIX)
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#else
    return -1;
#endif
}

// One start of the named child.
Start startOnce(const QString& which) {
    const double cpuBefore = childrenCpuMs();
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), which});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        std::fprintf(stderr, "start-up child '%s' failed\n", qPrintable(which));
        return {};
    }
    Start start;
    start.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (cpuBefore >= 0)
        start.cpuMs = childrenCpuMs() - cpuBefore;
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() || values.front() < 0 ? -1 : values[values.size() / 2];
}

} // namespace

bool isStartupChild(int argc, char** argv) {
    return argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0;
}

int runStartupChild(int argc, char** argv) {
    if (std::strcmp(argv[2], "korvel") == 0) {
        Application app(argc, argv);
        const auto windows = startApplication();
        waitUntilShown(*windows->main());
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
    waitUntilShown(window);
    return 0;
}

void measureStartup(bool quick) {
    const int runs = quick ? 5 : 21;
    // The three take turns, so a busy moment of the machine falls on all of them alike; each
    // ratio is the median of the rounds' own ratios.
    std::vector<double> emptyMs, labelMs, korvelMs, emptyCpu, labelCpu, korvelCpu;
    std::vector<double> toEmpty, toLabel, cpuToLabel;
    for (int run = 0; run < runs; ++run) {
        const Start empty = startOnce(QStringLiteral("minimal"));
        const Start label = startOnce(QStringLiteral("minimal-text"));
        const Start korvel = startOnce(QStringLiteral("korvel"));
        if (empty.ms < 0 || label.ms < 0 || korvel.ms < 0)
            return;
        emptyMs.push_back(empty.ms);
        labelMs.push_back(label.ms);
        korvelMs.push_back(korvel.ms);
        emptyCpu.push_back(empty.cpuMs);
        labelCpu.push_back(label.cpuMs);
        korvelCpu.push_back(korvel.cpuMs);
        toEmpty.push_back(korvel.ms / empty.ms);
        toLabel.push_back(korvel.ms / label.ms);
        if (label.cpuMs > 0 && korvel.cpuMs >= 0)
            cpuToLabel.push_back(korvel.cpuMs / label.cpuMs);
    }
    std::printf("\nStart-up to the first shown window, a fresh process each (%s, medians of %d)\n",
                qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-30s %10s %16s\n", "program", "ms", "processor ms");
    std::printf("%-30s %10.1f %16.1f\n", "minimal Qt window, empty", median(emptyMs),
                median(emptyCpu));
    std::printf("%-30s %10.1f %16.1f\n", "minimal Qt window, one label", median(labelMs),
                median(labelCpu));
    std::printf("%-30s %10.1f %16.1f\n", "Korvel", median(korvelMs), median(korvelCpu));
    std::printf("%-30s %10.2f\n", "Korvel / empty window", median(toEmpty));
    std::printf("%-30s %10.2f %16.2f  (goal: 1.2 or less)\n", "Korvel / window with a label",
                median(toLabel), cpuToLabel.empty() ? -1.0 : median(cpuToLabel));
}
