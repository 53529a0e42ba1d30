#pragma once

#include "settings/WholeFile.h"

#include <filesystem>
#include <memory>

namespace korvel {

class ApplicationWindow;

// The program's two windows under the application's hidden window, none of them shown: the main
// window (which loads the saved choices from the settings file given, whose it must be as
// `ownership` says) and the help window. Destroying the returned window ends both.
std::unique_ptr<ApplicationWindow> createWindows(std::filesystem::path settingsPath,
                                                 FileOwnership ownership = FileOwnership::Any);

// Start-up, after the application object exists: sets the title, creates both windows with the
// settings file beside the program (or the per-user one) and shows the main window centred on
// the desktop. The caller runs the event loop; the loop ends when the main window has closed.
std::unique_ptr<ApplicationWindow> startApplication();

} // namespace korvel
