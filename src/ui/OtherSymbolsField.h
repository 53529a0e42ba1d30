/*
 * Declares a line edit read and written as code-page bytes.
 */
#pragma once
#include <QLineEdit>
#include <string>
#include <string_view>
class OtherSymbolsField : public QLineEdit {
    Q_OBJECT
public:
    explicit OtherSymbolsField(QWidget* parent = nullptr);
    std::string Bytes() const;
    void SetBytes(std::string_view bytes);
};
