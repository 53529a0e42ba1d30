#include "ui/mainwindow/OtherSymbolsField.h"

#include "text/Cp1251.h"
#include "ui/desktop/Beep.h"
#include "ui/desktop/PrimarySelection.h"
#include "ui/mainwindow/OtherSymbolsValidator.h"
#include "ui/mainwindow/TypedText.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

#include <algorithm>
#include <limits>

namespace korvel {

OtherSymbolsField::OtherSymbolsField(QWidget* parent)
    : QLineEdit(parent), validator_(new OtherSymbolsValidator(this)) {
    setMaxLength(std::numeric_limits<int>::max());
    // Black on light grey, both fixed: the desktop's text colour may be meant for a dark ground.
    // Greyed while disabled, yet dark enough to read (4.8 : 1 on the grey; the usual disabled
    // grey would leave about 1.4 : 1).
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(224, 224, 224));
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    setPalette(colours);
    connect(this, &QLineEdit::textChanged, validator_, &OtherSymbolsValidator::setPreviousText);
    setValidator(validator_);
}

void OtherSymbolsField::setBytes(std::string_view cp1251) {
    std::string shown(cp1251);
    std::erase_if(shown, [](char byte) { return !korvel::isPasswordByte(byte); });
    // The validator would take the whole text for new: it stands aside.
    setValidator(nullptr);
    setText(QString::fromStdU16String(korvel::decodeCp1251(shown)));
    setValidator(validator_);
    loaded_ = std::string(cp1251);
    loadedShown_ = text();
}

std::string OtherSymbolsField::bytes() const {
    const QString current = text();
    // Unchanged, or edited back to what was loaded (undo): the file's bytes stay as they were.
    if (current == loadedShown_)
        return loaded_;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(current.size()));
    for (const QChar c : current)
        bytes.push_back(korvel::encodeCp1251Char(c.unicode()).value_or('?'));
    return bytes;
}

void OtherSymbolsField::keyPressEvent(QKeyEvent* event) {
    // A single-line edit field of the platform moves the caret with every arrow key: Up as Left
    // and Down as Right, with Shift extending the selection and Ctrl going by words alike.
    // Qt's line edit would ignore them and let them travel up to the window.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        QKeyEvent sideways(event->type(), event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                           event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                           event->nativeModifiers(), QString(), event->isAutoRepeat(),
                           static_cast<quint16>(event->count()));
        QLineEdit::keyPressEvent(&sideways);
        event->accept();
        return;
    }
    if (carriesTypedText(*event)) {
        const QString typed = event->text();
        if (!std::all_of(typed.begin(), typed.end(), OtherSymbolsValidator::canHold)) {
            beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void OtherSymbolsField::contextMenuEvent(QContextMenuEvent* event) {
    // "Выделить всё" there offers the text to X11's middle-button paste, as Ctrl+A does.
    popUpTextMenu(createStandardContextMenu(), event->globalPos(), this,
                  [this] { return selectedText(); });
}

void OtherSymbolsField::focusInEvent(QFocusEvent* event) {
    // QLineEdit selects everything when entered by Tab or a shortcut. Passing a neutral reason
    // keeps the caret and any selection where the user left them.
    QFocusEvent neutral(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&neutral);
}

} // namespace korvel
