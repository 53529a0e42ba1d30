/*
 * Chooses per platform how a window is kept on or off the taskbar: on Windows by adding an
 * extended window style, on XCB builds by writing the window's state property through Qt's own X
 * connection; every other combination compiles to empty bodies.
 */
#include "ui/desktop/Taskbar.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(KORVEL_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace korvel {

#ifdef Q_OS_WIN

void keepOnTaskbar(QWidget& window) {
    // winId creates the native window when there is none yet, so the handle is valid here.
    const auto handle = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE, style | WS_EX_APPWINDOW);
}

void keepOffTaskbar(QWidget&) {}

#else

void keepOnTaskbar(QWidget&) {}

#ifdef KORVEL_HAVE_XCB

namespace {

// Interns the atom by name, creating it if absent; returns XCB_ATOM_NONE when no reply comes back.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

void keepOffTaskbar(QWidget& window) {
    // Only on X11 itself: Qt's offscreen platform answers as an X11 application too, with no
    // connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    // Either atom missing leaves the window untouched.
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    // Qt adds its own states to the property when it maps the window, keeping what is there.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    // Sends the request at once, so the property is set before the window gets mapped.
    xcb_flush(connection);
}

#else

void keepOffTaskbar(QWidget&) {}

#endif
#endif

} // namespace korvel
