#pragma once

#include <QApplication>

namespace korvel {

// The application object, with a last net under every event: a failure that a handler let
// through is reported instead of ending the program, and the event loop goes on.
//
// The program reads no command line: Qt is given only the program's name, so Qt's own options
// (-reverse, -style, -platform, -session ...) do nothing. Desktops learn which desktop entry the
// windows belong to from the application's name, which is the X11 window class (the entry's
// StartupWMClass), and its desktop file name (Wayland's application id). Qt's Russian texts
// (context menus, standard buttons) are loaded whatever the system's language. A request from
// the platform to terminate (the desktop session ending) is marked before Qt closes the windows
// (SessionEnd.h).
class Application : public QApplication {
    Q_OBJECT
public:
    // argv[0] is kept as the program's name; every other argument is dropped.
    Application(int argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    struct CommandLine;
    static CommandLine& programNameOnly(int argc, char** argv);
    explicit Application(CommandLine& line);
};

} // namespace korvel
