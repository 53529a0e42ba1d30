// What the window costs on screen. Each measurement is one function that prints its own table;
// main runs them in order, or only those named on the command line.
//
//   bench_window [--quick] [measurement...]
//
// Without names it runs the measurements marked to run by default. --quick leaves out the
// largest batch (9999 x 9999, about 1 GB and half a minute).

#include "StartupBench.h"
#include "generation/CharacterPool.h"
#include "generation/PasswordBatch.h"
#include "generation/SecureRandom.h"
#include "text/Cp1251.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace korvel;

namespace {

struct Timing {
    double medianMs = 0;
    double bestMs = 0;
};

Timing summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The window's font and the output area's size, so that layout and paint cost what they will.
QFont windowFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    return font;
}
constexpr int kAreaWidth = 360;
constexpr int kAreaHeight = 166;

// A batch as Generate makes it: the secure source over all five character groups, decoded
// from the code page and with "\n" between the passwords, as the window hands it over.
QString makeBatch(int lines, int chars) {
    korvel::Options options;
    options.groups.fill(true);
    options.passwordCount = lines;
    options.passwordLength = chars;
    korvel::SecureRandom source;
    const std::string bytes = korvel::generateBatch(options, korvel::buildPool(options), source);
    const std::u16string text = korvel::decodeCp1251(bytes);
    QString batch = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    batch.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return batch;
}

// Counts the paints of a widget, so a run that painted nothing is noticed.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Waits up to five seconds for the window system to show the widget's window.
bool waitExposed(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (widget.windowHandle() != nullptr && widget.windowHandle()->isExposed())
            return true;
    }
    return false;
}

struct BatchSize {
    int lines;
    int chars;
    int runs;
};

// One widget under measurement: how it takes a batch, and its run times.
struct Contender {
    const char* name;
    QPlainTextEdit* edit;
    std::function<void(const QString&)> show;
    PaintCounter paints;
    std::vector<double> ms;
};

// OutputArea::ShowBatch against a bare QPlainTextEdit::setPlainText of the same text, and
// against a QPlainTextEdit with the area's scroll bars and colours but none of its code (the
// vertical bar that is always shown is most of the difference for small batches: ten lines fit
// the box, so the bare widget shows no bar, while twenty do not, and all three show one). All are
// shown at the area's size, and each set is followed by processEvents(), which lays out and
// paints what is in view. They take turns run by run, each replacing the same batch it already
// holds, as a second press of Generate does.
void measureShowBatch(bool quick) {
    std::vector<BatchSize> sizes = {{10, 5, 201}, {20, 5, 201}, {1024, 1024, 31}};
    if (!quick)
        sizes.push_back({9999, 9999, 7});

    OutputArea area;
    QPlainTextEdit bare;
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    QPlainTextEdit dressed;
    dressed.setLineWrapMode(QPlainTextEdit::NoWrap);
    dressed.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dressed.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dressed.setPalette(area.palette());

    Contender contenders[] = {
        {"area", &area, [&](const QString& text) { area.showBatch(text); }, {}, {}},
        {"bare", &bare, [&](const QString& text) { bare.setPlainText(text); }, {}, {}},
        {"dressed", &dressed, [&](const QString& text) { dressed.setPlainText(text); }, {}, {}},
    };
    int x = 0;
    for (Contender& contender : contenders) {
        contender.edit->setFont(windowFont());
        contender.edit->resize(kAreaWidth, kAreaHeight);
        contender.edit->move(x, 0);
        x += kAreaWidth + 40;
        contender.edit->show();
        if (!waitExposed(*contender.edit))
            std::printf("  (%s: window not exposed, paints may be skipped)\n", contender.name);
        contender.edit->viewport()->installEventFilter(&contender.paints);
    }

    std::printf(
        "ShowBatch: OutputArea::ShowBatch vs QPlainTextEdit::setPlainText, bare and dressed\n"
        "as the area (scroll bars, colours); each with processEvents() for layout and\n"
        "paint; widgets %d x %d, Liberation Mono 13 px; medians in ms (best).\n",
        kAreaWidth, kAreaHeight);
    std::printf("  %-12s %4s %18s %18s %18s %10s %13s\n", "batch", "runs", "area", "bare",
                "dressed", "area/bare", "area/dressed");
    for (const BatchSize& size : sizes) {
        const QString text = makeBatch(size.lines, size.chars);
        bool whole = true;
        for (Contender& contender : contenders) {
            contender.ms.clear();
            contender.paints.paints = 0;
        }
        // One unmeasured round first, so each widget already holds a batch of this size.
        // The first in a round runs with the others' freed memory still warm, so the order
        // rotates.
        for (int run = -1; run < size.runs; ++run) {
            for (std::size_t turn = 0; turn < std::size(contenders); ++turn) {
                Contender& contender =
                    contenders[(turn + static_cast<std::size_t>(run + 1)) % std::size(contenders)];
                QElapsedTimer timer;
                timer.start();
                contender.show(text);
                QCoreApplication::processEvents();
                const double ms = elapsedMs(timer);
                if (run >= 0)
                    contender.ms.push_back(ms);
            }
            whole = whole && area.textCursor().position() == 0 &&
                    area.document()->blockCount() == size.lines;
        }
        Timing timings[std::size(contenders)];
        char cells[std::size(contenders)][32];
        bool painted = true;
        for (std::size_t i = 0; i < std::size(contenders); ++i) {
            timings[i] = summarise(contenders[i].ms);
            std::snprintf(cells[i], sizeof cells[i], "%.3f (%.3f)", timings[i].medianMs,
                          timings[i].bestMs);
            painted = painted && contenders[i].paints.paints >= size.runs;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%d x %d", size.lines, size.chars);
        std::printf("  %-12s %4d %18s %18s %18s %10.2f %13.2f%s%s\n", name, size.runs, cells[0],
                    cells[1], cells[2], timings[0].medianMs / timings[1].medianMs,
                    timings[0].medianMs / timings[2].medianMs,
                    painted ? "" : "  (not painted every run)",
                    whole ? "" : "  (WRONG: text or caret not as expected)");
    }
    std::printf("  (goal: area within 1.3 x bare)\n\n");
}

// The design that was not taken: a QTextEdit, whose own layout centres lines of any width
// correctly but lays out the whole document. Not run by default; the largest batch is left
// out, as it takes about a quarter of a minute per run.
void measureTextEdit(bool /*quick*/) {
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.setFont(windowFont());
    QTextOption option = edit.document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    edit.document()->setDefaultTextOption(option);
    edit.resize(kAreaWidth, kAreaHeight);
    edit.show();
    waitExposed(edit);

    std::printf("QTextEdit, centred, no wrap: setPlainText + processEvents(), medians in ms "
                "(best).\n");
    const BatchSize sizes[] = {{10, 5, 51}, {1024, 1024, 7}};
    for (const BatchSize& size : sizes) {
        const QString text = makeBatch(size.lines, size.chars);
        std::vector<double> ms;
        for (int run = -1; run < size.runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            edit.setPlainText(text);
            QCoreApplication::processEvents();
            if (run >= 0)
                ms.push_back(elapsedMs(timer));
        }
        const Timing timing = summarise(ms);
        std::printf("  %5d x %-5d %4d runs %10.3f (%.3f)\n", size.lines, size.chars, size.runs,
                    timing.medianMs, timing.bestMs);
    }
    std::printf("\n");
}

// The whole window: a press of Generate (the real handler: pool, batch from the secure source,
// conversion, the area's one set, focus) until the text is shown and painted, against the bare
// cost of the same work done plainly: the batch generated, decoded and set once into a plain
// QPlainTextEdit, then painted.
void measureGenerate(bool quick) {
    std::vector<BatchSize> sizes = {{10, 5, 101}, {1024, 1024, 21}};
    if (!quick)
        sizes.push_back({9999, 9999, 3});

    QTemporaryDir settingsDir;
    MainWindow window(std::filesystem::path(
        QFile::encodeName(settingsDir.filePath(QStringLiteral("Korvel.ini"))).toStdString()));
    // Found by object name, as the tests and the end-to-end scripts find them.
    auto* countField = window.findChild<CountField*>(QStringLiteral("countField"));
    auto* lengthField = window.findChild<CountField*>(QStringLiteral("lengthField"));
    auto* generateButton = window.findChild<QPushButton*>(QStringLiteral("generateButton"));
    auto* outputArea = window.findChild<OutputArea*>(QStringLiteral("outputArea"));
    window.move(0, 0);
    window.show();
    if (!waitExposed(window))
        std::printf("  (window not exposed, paints may be skipped)\n");
    QPlainTextEdit bare;
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.setFont(windowFont());
    bare.resize(kAreaWidth, kAreaHeight);
    bare.move(kAreaWidth + 480, 0);
    bare.show();
    waitExposed(bare);

    std::printf("Generate: the window's Generate until shown vs generating the batch plus one\n"
                "QPlainTextEdit::setPlainText of it, each with processEvents() for layout and\n"
                "paint; digits and Latin lowercase; medians in ms (best).\n");
    std::printf("  %-12s %4s %18s %18s %8s\n", "batch", "runs", "window", "bare", "ratio");
    for (const BatchSize& size : sizes) {
        // Typed into the fields, as a user may type a number above 1024 and press Enter.
        countField->setText(QString::number(size.lines));
        lengthField->setText(QString::number(size.chars));
        korvel::Options options;
        options.passwordCount = size.lines;
        options.passwordLength = size.chars;
        const std::string pool = korvel::buildPool(options);
        korvel::SecureRandom source;
        std::vector<double> windowMs;
        std::vector<double> bareMs;
        bool whole = true;
        for (int run = -1; run < size.runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            generateButton->click();
            QCoreApplication::processEvents();
            const double w = elapsedMs(timer);
            whole = whole && outputArea->textCursor().position() == 0 &&
                    outputArea->document()->blockCount() == size.lines;

            timer.restart();
            const std::string bytes = korvel::generateBatch(options, pool, source);
            const std::u16string text = korvel::decodeCp1251(bytes);
            bare.setPlainText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            QCoreApplication::processEvents();
            const double b = elapsedMs(timer);
            if (run >= 0) {
                windowMs.push_back(w);
                bareMs.push_back(b);
            }
        }
        const Timing w = summarise(windowMs);
        const Timing b = summarise(bareMs);
        char name[32];
        char wc[32];
        char bc[32];
        std::snprintf(name, sizeof name, "%d x %d", size.lines, size.chars);
        std::snprintf(wc, sizeof wc, "%.3f (%.3f)", w.medianMs, w.bestMs);
        std::snprintf(bc, sizeof bc, "%.3f (%.3f)", b.medianMs, b.bestMs);
        std::printf("  %-12s %4d %18s %18s %8.2f%s\n", name, size.runs, wc, bc,
                    w.medianMs / b.medianMs,
                    whole ? "" : "  (WRONG: text or caret not as expected)");
    }
    std::printf("  (goal: window within 1.3 x bare)\n\n");
}

struct Measurement {
    const char* name;
    std::function<void(bool quick)> run;
    bool byDefault; // run when no measurement is named
};

// Further measurements (a whole-window Generate, start-up) join this list.
const std::vector<Measurement>& measurements() {
    static const std::vector<Measurement> kList = {
        {"showbatch", measureShowBatch, true},
        {"generate", measureGenerate, true},
        {"startup", measureStartup, true},
        {"textedit", measureTextEdit, false},
    };
    return kList;
}

} // namespace

int main(int argc, char** argv) {
    if (isStartupChild(argc, argv))
        return runStartupChild(argc, argv);
    QApplication app(argc, argv);
    bool quick = false;
    QStringList wanted;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg == QLatin1String("--quick"))
            quick = true;
        else
            wanted << arg;
    }

    std::printf("Platform: %s (Qt %s)\n\n", qPrintable(QGuiApplication::platformName()),
                qVersion());
    int ran = 0;
    for (const Measurement& measurement : measurements()) {
        const bool named = wanted.contains(QLatin1String(measurement.name));
        if (wanted.isEmpty() ? !measurement.byDefault : !named)
            continue;
        measurement.run(quick);
        ++ran;
    }
    if (ran == 0) {
        std::printf("No such measurement. Known:");
        for (const Measurement& measurement : measurements())
            std::printf(" %s", measurement.name);
        std::printf("\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
