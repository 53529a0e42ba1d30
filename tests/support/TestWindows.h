#pragma once

#include "generation/RandomSource.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/MainWindow.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace korvel::test {

// The two windows as the tests drive them: the main window over a settings file of the test's,
// and the help window its Help button shows, neither belonging to the other as at start-up.
struct TestWindows {
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<HelpWindow> help;

    // The help window first, as at the program's end (and as the members' own destruction goes).
    void destroy() {
        help.reset();
        main.reset();
    }
};

// Makes both windows and shows the main window, asking for it to become active: on an X server
// without a window manager (the runs under a desktop's theme) nothing else would. The caller waits
// for what it needs. Without a source the main window draws from the secure one.
inline TestWindows openTestWindows(std::filesystem::path settingsPath,
                                   std::unique_ptr<RandomSource> source = nullptr) {
    TestWindows windows;
    windows.main = std::make_unique<MainWindow>(std::move(settingsPath), std::move(source));
    windows.help = std::make_unique<HelpWindow>();
    windows.main->setHelpWindow(windows.help.get());
    windows.main->show();
    windows.main->activateWindow();
    return windows;
}

} // namespace korvel::test
