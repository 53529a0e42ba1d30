/*
 * SetBytes decodes code-page bytes for display, and Bytes encodes the text back, giving an empty
 * string when the encoder yields nothing.
 */
#include "OtherSymbolsField.h"
#include "Cp1251.h"
OtherSymbolsField::OtherSymbolsField(QWidget* parent) : QLineEdit(parent) {}
std::string OtherSymbolsField::Bytes() const {
    return korvel::EncodeCp1251(text().toStdU16String()).value_or(std::string());
}
void OtherSymbolsField::SetBytes(std::string_view b) {
    setText(QString::fromStdU16String(korvel::DecodeCp1251(b)));
}
