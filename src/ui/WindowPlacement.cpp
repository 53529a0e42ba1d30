/*
 * Centres a window's outer rectangle on the span of all monitors, filling in the frame from the
 * parent's window when the frame is not yet known.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CentredOnDesktop(const QRect& desktop, const QSize& outer) {
    // Example: on a desktop at x −1280 that is 3200 wide, a window 400 wide gets left 1400, which
    // puts it at x 120.
    const int left = (desktop.width() - outer.width()) / 2;
    const int top = (desktop.height() - outer.height()) / 2;
    return desktop.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

void MoveToDesktopCentre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QSize outer = window->frameGeometry().size();
    // The outer size equals the inner size while no frame has been reported yet. A hidden parent
    // adds nothing, so the window is then centred by its inner size.
    if (outer == window->size() && window->parentWidget() != nullptr) {
        const QWidget* other = window->parentWidget()->window();
        if (other->isVisible())
            outer += other->frameGeometry().size() - other->size();
    }
    window->move(CentredOnDesktop(screen->virtualGeometry(), outer));
}
