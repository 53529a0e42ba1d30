#pragma once

#include <memory>

namespace korvel {

class MainWindow;

// Start-up, after the application object exists: sets the title, creates the main window (which
// loads the saved choices) and the hidden help window, and shows the main window centred on the
// desktop. The caller runs the event loop; the loop ends when the main window has closed.
// The returned window owns the help window; destroying it ends both.
std::unique_ptr<MainWindow> StartKorvel();

} // namespace korvel
