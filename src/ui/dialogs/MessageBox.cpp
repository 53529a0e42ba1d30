#include "ui/dialogs/MessageBox.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/desktop/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include <utility>

namespace korvel {

namespace {
MessageHook& hook() {
    static MessageHook value;
    return value;
}

// Qt centres a message box by its client area (over its parent, or on the screen), which puts
// the whole box half a title bar above the centre. Ours is centred on the desktop by its outer
// size, frame included, as the main window is.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its final size here, and Qt places it.
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        moveToDesktopCentre(this);
        // With no other window of ours on screen the frame is known only once the window
        // manager has framed the box; it is centred again then.
        centreWhenFramed(this);
    }
};
} // namespace

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    if (hook()) {
        hook()(text, icon);
        return;
    }
    // The window that was active comes back when the box is dismissed.
    QPointer<QWidget> active = QApplication::activeWindow();
    CentredMessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    if (active)
        active->activateWindow();
}

void setMessageHook(MessageHook newHook) {
    hook() = std::move(newHook);
}

} // namespace korvel
