#include "ui/mainwindow/TypedText.h"

#include <QKeyEvent>

namespace korvel {

bool carriesTypedText(const QKeyEvent& event) {
    if (event.text().isEmpty())
        return false;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const Qt::KeyboardModifiers chord =
        event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    // Ctrl+Alt is how AltGr arrives from Windows keyboards, and it types characters.
    const bool command =
        (chord & (Qt::ControlModifier | Qt::MetaModifier)) && !(chord & Qt::AltModifier);
    return !command;
}

} // namespace korvel
