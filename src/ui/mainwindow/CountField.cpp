#include "ui/mainwindow/CountField.h"

#include "ui/desktop/Beep.h"
#include "ui/desktop/PrimarySelection.h"
#include "ui/mainwindow/CountFieldButton.h"
#include "ui/mainwindow/CountText.h"
#include "ui/mainwindow/TypedText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <string>

namespace korvel {

namespace {

bool isCountCharacter(QChar c) {
    return c == u'+' || c == u'-' || (c >= u'0' && c <= u'9');
}

} // namespace

CountField::CountField(QWidget* parent) : QLineEdit(parent), button_(new CountFieldButton(this)) {
    setMaxLength(kMaxLength);
    // Qt focuses the nearest click-focus ancestor of whatever is pressed, so with click focus a
    // right or middle press on the button would take the focus (and make the field that had it
    // fix up its text). The field takes the focus for presses on its text itself instead.
    setFocusPolicy(Qt::TabFocus);
    setAlignment(Qt::AlignCenter);
    // Black on light grey, both fixed: the desktop's text colour may be meant for a dark ground.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(224, 224, 224));
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    setToolTip(QStringLiteral("Введи число от 1 до 1024"));
    setToolTipDuration(2500);

    connect(button_, &CountFieldButton::pressed, this, &CountField::takeFocusFromButton);
    connect(button_, &CountFieldButton::step, this, &CountField::step);
    setValue(kMinValue);
    placeButton();
}

std::int32_t CountField::value() const {
    return countTextValue(text());
}

void CountField::setValue(std::int32_t value) {
    setText(QString::number(std::clamp(value, kMinValue, kMaxValue)));
}

void CountField::stepUp() {
    step(1);
}

void CountField::stepDown() {
    step(-1);
}

void CountField::step(int direction) {
    // In 64 bits, so a text at the edge of the 32-bit range cannot wrap round.
    const std::int64_t next = std::int64_t{value()} + direction;
    setValue(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(next, std::int64_t{kMinValue}, std::int64_t{kMaxValue})));
}

void CountField::takeFocusFromButton() {
    // A mouse reason, so that the control that had the focus is left and fixes up its own text.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void CountField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The window treats these as its dialog keys (generate, close).
        event->ignore();
        return;
    case Qt::Key_Up:
        stepUp();
        event->accept();
        return;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        return;
    default:
        break;
    }
    if (carriesTypedText(*event)) {
        const QString typed = event->text();
        if (!std::all_of(typed.begin(), typed.end(), isCountCharacter)) {
            beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CountField::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
}

void CountField::contextMenuEvent(QContextMenuEvent* event) {
    // "Выделить всё" there offers the text to X11's middle-button paste, as Ctrl+A does.
    popUpTextMenu(createStandardContextMenu(), event->globalPos(), this,
                  [this] { return selectedText(); });
}

void CountField::focusOutEvent(QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::OtherFocusReason:
    case Qt::ShortcutFocusReason: {
        // The focus moved on inside the window. A number in range keeps its text as typed
        // ("+5", "007"); only one out of range is replaced.
        const std::int32_t typed = value();
        if (typed < kMinValue || typed > kMaxValue)
            setValue(typed);
        break;
    }
    default:
        // Another window became active or a popup opened: the user has not left the field.
        break;
    }
    QLineEdit::focusOutEvent(event);
}

void CountField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void CountField::placeButton() {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame =
        hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    // At a fractional scale factor (1.25, 1.75) a frame line of one logical pixel covers part of
    // a further device pixel, which the button, placed in whole logical pixels, would paint over.
    // There it keeps one logical pixel more from the edge.
    const qreal ratio = devicePixelRatioF();
    const int inset = frame + (frame > 0 && ratio != std::floor(ratio) ? 1 : 0);
    const int side = std::max(0, height() - 2 * inset);
    button_->setGeometry(width() - inset - side, inset, side, side);
    // The text is centred in what the button leaves free.
    setTextMargins(0, 0, side + inset - frame, 0);
}

} // namespace korvel
