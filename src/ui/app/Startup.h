#pragma once

#include <memory>

namespace korvel {

class TForm1;

// Start-up, after the application object exists: sets the title, creates the main window Form1
// (which loads the saved choices) and the hidden help window Form2, and shows the main window
// centred on the desktop. The caller runs the event loop; the loop ends when Form1 has closed.
// The returned window owns the help window; destroying it ends both.
std::unique_ptr<TForm1> StartKorvel();

} // namespace korvel
