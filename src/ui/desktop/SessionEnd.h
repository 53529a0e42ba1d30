#pragma once

namespace korvel {

// The desktop session is ending the program: the user logs off or the system shuts down. The
// platform then asks the application to terminate (XSMP Die on X11, WM_ENDSESSION on Windows),
// and Qt closes every window on the way out; those closes must not run the main window's
// closing step. True from that request until the process ends.
bool sessionEnding();

// Called by the application object when the platform's request to terminate arrives.
void beginSessionEnd();

} // namespace korvel
