#pragma once

class QWidget;

namespace korvel {

// Which of the program's windows has an entry in the desktop's taskbar: the main window alone,
// standing for the whole application, while neither window is owned by or transient for the
// other (see ApplicationWindow).

// On Windows a window owned by another has no taskbar entry unless it asks for one with
// WS_EX_APPWINDOW. Call before the window is first shown; creates its native window. Elsewhere
// nothing needs doing.
void keepOnTaskbar(QWidget& window);

// On X11 every window the window manager frames gets an entry unless it carries
// _NET_WM_STATE_SKIP_TASKBAR, which the window sets on itself before it is mapped; the window
// manager drops it whenever the window is hidden, so call this at every showing (from the Show
// event, which comes before the window is mapped). Elsewhere nothing needs doing: an owned
// window on Windows has no entry.
void keepOffTaskbar(QWidget& window);

} // namespace korvel
