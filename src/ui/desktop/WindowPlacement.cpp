#include "ui/desktop/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace korvel {

QPoint centredOnDesktop(const QRect& desktop, const QSize& outer) {
    const int left = (desktop.width() - outer.width()) / 2;
    const int top = (desktop.height() - outer.height()) / 2;
    return desktop.topLeft() + QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

namespace {

bool frameKnown(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

QMargins frameMarginsOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The window's own frame once known; until then the frame another window of ours already
// wears: the window's parent first, then any other visible window. The same window system gives
// the same kind of frame to both.
QMargins expectedFrameMargins(const QWidget* window) {
    if (frameKnown(window))
        return frameMarginsOf(window);
    QList<QWidget*> candidates;
    if (window->parentWidget() != nullptr)
        candidates.append(window->parentWidget()->window());
    candidates.append(QApplication::topLevelWidgets());
    for (const QWidget* other : candidates) {
        if (other != window && other->isVisible() && frameKnown(other))
            return frameMarginsOf(other);
    }
    return QMargins();
}

// The client area, not the frame: Qt moves a window by its frame only once it knows it.
std::optional<QRect> centredGeometry(const QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    const QMargins frame = expectedFrameMargins(window);
    const QPoint outer = centredOnDesktop(screen->virtualGeometry(), window->size().grownBy(frame));
    return QRect(outer + QPoint(frame.left(), frame.top()), window->size());
}

} // namespace

void moveToDesktopCentre(QWidget* window) {
    if (const auto place = centredGeometry(window))
        window->setGeometry(*place);
}

void centreWhenFramed(QWidget* window) {
    // Ticks of 50 ms the window must stay where it belongs once framed: a window manager may
    // still place a window it has just mapped (openbox centres a dialog on its parent) after Qt
    // took the position asked for as done.
    constexpr int kSettledTicks = 6;
    auto* timer = new QTimer(window);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, window,
                     [window, timer, ticks = 0, settled = 0]() mutable {
                         ++ticks;
                         if (frameKnown(window)) {
                             const auto place = centredGeometry(window);
                             if (window->windowState() != Qt::WindowNoState || !place) {
                                 settled = kSettledTicks;
                             } else if (window->geometry() != *place) {
                                 window->setGeometry(*place);
                                 settled = 0;
                             } else {
                                 ++settled;
                             }
                         }
                         if (settled >= kSettledTicks || ticks >= 40) {
                             timer->stop();
                             timer->deleteLater();
                         }
                     });
    timer->start();
}

} // namespace korvel
