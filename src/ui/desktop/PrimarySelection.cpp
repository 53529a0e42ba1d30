#include "ui/desktop/PrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace korvel {

void popUpTextMenu(QMenu* menu, QPoint globalPos, QWidget* control,
                   std::function<QString()> selectedText) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Queued: the menu reports the entry before the entry's own slot (selectAll) has run.
    QObject::connect(
        menu, &QMenu::triggered, control,
        [selectedText = std::move(selectedText)] { offerPrimarySelection(selectedText()); },
        Qt::QueuedConnection);
    menu->popup(globalPos);
}

void offerPrimarySelection(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!text.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace korvel
