#include "ui/app/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QWidget>

namespace korvel {

QPoint CentredOnDesktop(const QRect& desktop, const QSize& outer) {
    const int left = (desktop.width() - outer.width()) / 2;
    const int top = (desktop.height() - outer.height()) / 2;
    return desktop.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

namespace {

// The frame another window of ours already wears: the window's parent first, then any other
// visible window. The same window system gives the same kind of frame to both.
QSize KnownFrameMargins(const QWidget* window) {
    QList<QWidget*> candidates;
    if (window->parentWidget() != nullptr)
        candidates.append(window->parentWidget()->window());
    candidates.append(QApplication::topLevelWidgets());
    for (const QWidget* other : candidates) {
        if (other != window && other->isVisible() && other->frameGeometry().size() != other->size())
            return other->frameGeometry().size() - other->size();
    }
    return QSize(0, 0);
}

} // namespace

void MoveToDesktopCentre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QSize outer = window->frameGeometry().size();
    if (outer == window->size())
        outer += KnownFrameMargins(window);
    window->move(CentredOnDesktop(screen->virtualGeometry(), outer));
}

} // namespace korvel
