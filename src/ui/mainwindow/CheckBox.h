#pragma once

#include <QCheckBox>

namespace korvel {

// A click anywhere inside the box's rectangle toggles it, also right of the caption, as a
// Windows check box does; the window's rows of boxes are laid out for that. Qt's own check box
// reacts only to its indicator and the caption's text.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
};

} // namespace korvel
