#include "ui/app/ApplicationWindow.h"

#include "ui/desktop/Taskbar.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/mainwindow/MainWindow.h"

#include <QEvent>

namespace korvel {

ApplicationWindow::ApplicationWindow() {
    setObjectName(QStringLiteral("applicationWindow"));
#ifdef Q_OS_WIN
    // The native window that will own both windows exists before they do, so that each is
    // created owned by it. It is never shown, so it has no taskbar entry of its own.
    winId();
#endif
}

ApplicationWindow::~ApplicationWindow() {
    // A window going away still sends events, which must not reach this half-destroyed filter.
    for (QWidget* window : {static_cast<QWidget*>(help_), static_cast<QWidget*>(main_)})
        if (window != nullptr)
            window->removeEventFilter(this);
    delete help_;
    delete main_;
}

QWidget* ApplicationWindow::parentForWindows() {
#ifdef Q_OS_WIN
    return this;
#else
    return nullptr;
#endif
}

void ApplicationWindow::hold(MainWindow* main, HelpWindow* help) {
    main_ = main;
    help_ = help;
    main->installEventFilter(this);
    help->installEventFilter(this);
    keepOnTaskbar(*main);
}

MainWindow* ApplicationWindow::main() const {
    return main_;
}

HelpWindow* ApplicationWindow::help() const {
    return help_;
}

bool ApplicationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == help_ && event->type() == QEvent::Show)
        keepOffTaskbar(*help_);
    else if (watched == main_ && event->type() == QEvent::WindowStateChange)
        followMainWindow();
    return QWidget::eventFilter(watched, event);
}

void ApplicationWindow::followMainWindow() {
    if (!main_ || !help_)
        return;
    if (main_->isMinimized()) {
        if (help_->isVisible() && !help_->isMinimized()) {
            helpTakenAway_ = true;
            help_->hide();
        }
        return;
    }
    if (!helpTakenAway_)
        return;
    helpTakenAway_ = false;
    // Back where it was, without taking the focus from the main window that the user restored,
    // which stays in front.
    help_->setAttribute(Qt::WA_ShowWithoutActivating);
    help_->show();
    help_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    main_->raise();
}

} // namespace korvel
