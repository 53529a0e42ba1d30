#include "ui/app/MessageBox.h"

#include "ui/app/ApplicationTitle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace korvel {

namespace {
MessageHook& hook() {
    static MessageHook value;
    return value;
}
} // namespace

void ShowMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    if (hook()) {
        hook()(text, icon);
        return;
    }
    // The window that was active comes back when the box is dismissed.
    QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    if (active)
        active->activateWindow();
}

void SetMessageHook(MessageHook newHook) {
    hook() = std::move(newHook);
}

} // namespace korvel
