#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace korvel {

// X11's primary selection (what the middle mouse button pastes) is the text the user selected
// last. Qt's text controls offer their selection there after selecting by the mouse or by keys,
// Ctrl+A among them, but not after "Выделить всё" from their context menu.

// Pops up a text control's context menu (deleted when it closes); once an entry of it has done
// its work, what is selected then, as selectedText gives it, becomes the primary selection.
void popUpTextMenu(QMenu* menu, QPoint globalPos, QWidget* control,
                   std::function<QString()> selectedText);

// Offers text as the primary selection, where the platform has one; empty text changes nothing.
void offerPrimarySelection(const QString& text);

} // namespace korvel
