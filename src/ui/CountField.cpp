/*
 * A four-character line edit holding a count; SetValue clamps to 1..1024, and text that does not
 * parse reads as 1.
 */
#include "CountField.h"
#include "IntegerSyntax.h"
#include <algorithm>
CountField::CountField(QWidget* parent) : QLineEdit(parent) { setMaxLength(4); }
std::int32_t CountField::Value() const {
    return korvel::ParseInteger(text().toStdString()).value_or(1);
}
void CountField::SetValue(std::int32_t v) { setText(QString::number(std::clamp(v, 1, 1024))); }
