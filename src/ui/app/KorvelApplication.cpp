#include "ui/app/KorvelApplication.h"

#include "ui/app/FailureReport.h"

#include <QCloseEvent>

namespace korvel {

KorvelApplication::KorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KorvelApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    const bool ok = Guarded([&] { handled = QApplication::notify(receiver, event); });
    if (ok)
        return handled;
    // A close that failed half-way must not close the window after all.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

} // namespace korvel
