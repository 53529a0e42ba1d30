// One Generate press of a large batch in the real main window (offscreen), for the memory tests:
// run under `ulimit -v` by batch_memory.sh. Arguments: passwords, characters per password.
//
// First a small batch is generated, so there are passwords to keep; then the large one. Prints
// "shown", or "refused: <message>"; and how much the press took of the address space (VmPeak)
// and of memory (VmHWM). Ends with 0 when the window is in a consistent state afterwards: the
// whole batch shown, or a message and the small batch still there untouched; 1 otherwise. A
// crash is a crash.

#include "support/MainControls.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s passwords characters\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QStringList messages;
    korvel::setMessageHook([&](const QString& text, QMessageBox::Icon) { messages.append(text); });

    korvel::MainWindow form(std::filesystem::path(folder.path().toStdString()) / "Korvel.ini");
    const korvel::test::MainControls controls(form);
    controls.countField->setValue(10);
    controls.lengthField->setValue(5);
    controls.generateButton->click();
    const QString before = controls.outputArea->toPlainText();

    // Typed, not set: the fields hand over up to 9999 unclamped.
    controls.countField->setText(QString::fromLatin1(argv[1]));
    controls.lengthField->setText(QString::fromLatin1(argv[2]));
    const long long lines = controls.countField->value();
    const long long chars = controls.lengthField->value();
    const long long sizeBefore = statusKb("VmSize:");
    std::printf("address space before the press: %lld kB\n", sizeBefore);
    std::fflush(stdout);
    const long long rssBefore = statusKb("VmRSS:");
    controls.generateButton->click();
    QCoreApplication::processEvents();
    const long long peak = statusKb("VmPeak:") - sizeBefore;
    const long long hwm = statusKb("VmHWM:") - rssBefore;

    if (!messages.isEmpty()) {
        std::printf("refused: %s\n", messages.last().toUtf8().constData());
        const bool kept = controls.outputArea->toPlainText() == before;
        std::printf("passwords before kept: %s\n", kept ? "yes" : "NO");
        return kept ? 0 : 1;
    }
    const QTextDocument* doc = controls.outputArea->document();
    const bool whole = doc->blockCount() == lines && doc->firstBlock().length() - 1 == chars &&
                       doc->lastBlock().length() - 1 == chars;
    std::printf("shown: %lld x %lld, address space +%lld kB, memory +%lld kB, %s\n", lines, chars,
                peak, hwm, whole ? "whole" : "NOT WHOLE");
    return whole ? 0 : 1;
}
