#include "ui/app/Application.h"

#include "ui/app/FailureReport.h"
#include "ui/desktop/PlatformTranslations.h"
#include "ui/desktop/SessionEnd.h"

#include <QCloseEvent>

#include <string>

namespace korvel {

// QApplication keeps references to argc and argv for its whole life, so they live here, in the
// one place for the one application object of the process.
struct Application::CommandLine {
    std::string program;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};

Application::CommandLine& Application::programNameOnly(int argc, char** argv) {
    static CommandLine line;
    line.program = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "Korvel";
    line.argc = 1;
    line.argv[0] = line.program.data();
    line.argv[1] = nullptr;
    return line;
}

Application::Application(int argc, char** argv) : Application(programNameOnly(argc, argv)) {}

Application::Application(CommandLine& line) : QApplication(line.argc, line.argv) {
    // Not left to the executable's name, which a renamed copy would change.
    setApplicationName(QStringLiteral("Korvel"));
    setDesktopFileName(QStringLiteral(KORVEL_DESKTOP_FILE_NAME));
    loadRussianPlatformTexts();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    const bool ok = guarded([&] { handled = QApplication::notify(receiver, event); });
    if (ok)
        return handled;
    // A close that failed half-way must not close the window after all.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

bool Application::event(QEvent* event) {
    // The platform's request to terminate arrives as a spontaneous Quit: XSMP's Die on X11,
    // WM_ENDSESSION on Windows. Qt answers it by closing every window, so the main window has to
    // know beforehand that this close is the session's, not the user's.
    if (event->type() == QEvent::Quit && event->spontaneous())
        beginSessionEnd();
    return QApplication::event(event);
}

} // namespace korvel
