/*
 * Makes a click anywhere in the box's whole rectangle toggle it.
 */
#include "ui/mainwindow/CheckBox.h"

namespace korvel {

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

bool CheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

} // namespace korvel
