/*
 * Declares a line edit that stands for a count; SpinButton hands back the field itself.
 */
#pragma once
#include <QLineEdit>
#include <cstdint>
class CountField : public QLineEdit {
    Q_OBJECT
public:
    explicit CountField(QWidget* parent = nullptr);
    std::int32_t Value() const;
    void SetValue(std::int32_t value);
    QWidget* SpinButton() { return this; }
};
