#include "ui/desktop/FixedClientSize.h"

#include <QGuiApplication>
#include <QWidget>

namespace korvel {

void keepClientSize(QWidget& window, QSize size) {
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        return;
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window.setFixedSize(size);
    }
}

} // namespace korvel
