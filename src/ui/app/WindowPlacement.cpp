#include "ui/app/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace korvel {

QPoint CentredOnDesktop(const QRect& desktop, const QSize& outer) {
    const int left = (desktop.width() - outer.width()) / 2;
    const int top = (desktop.height() - outer.height()) / 2;
    return desktop.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

namespace {

bool FrameKnown(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

QMargins FrameMarginsOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The window's own frame once known; until then the frame another window of ours already
// wears: the window's parent first, then any other visible window. The same window system gives
// the same kind of frame to both.
QMargins ExpectedFrameMargins(const QWidget* window) {
    if (FrameKnown(window))
        return FrameMarginsOf(window);
    QList<QWidget*> candidates;
    if (window->parentWidget() != nullptr)
        candidates.append(window->parentWidget()->window());
    candidates.append(QApplication::topLevelWidgets());
    for (const QWidget* other : candidates) {
        if (other != window && other->isVisible() && FrameKnown(other))
            return FrameMarginsOf(other);
    }
    return QMargins();
}

} // namespace

void MoveToDesktopCentre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QMargins frame = ExpectedFrameMargins(window);
    const QPoint outer = CentredOnDesktop(screen->virtualGeometry(), window->size().grownBy(frame));
    // The client area, not the frame: Qt moves a window by its frame only once it knows it.
    window->setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), window->size()));
}

void CentreWhenFramed(QWidget* window) {
    auto* timer = new QTimer(window);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, ticks = 0]() mutable {
        const bool framed = FrameKnown(window);
        if (framed && window->windowState() == Qt::WindowNoState)
            MoveToDesktopCentre(window);
        if (framed || ++ticks >= 40) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace korvel
