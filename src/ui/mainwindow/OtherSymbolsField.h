#pragma once

#include <QLineEdit>

#include <string>
#include <string_view>

namespace korvel {

class OtherSymbolsValidator;

// The free list of other symbols a password may draw from. It holds what code page 1251 can
// hold, since every password character is one byte of that code page, and no control characters.
// A refused typed character beeps; characters that arrive by paste or drop are dropped quietly.
// Entering it never selects the text, so a Tab into the field cannot lead to overtyping it all.
class OtherSymbolsField : public QLineEdit {
    Q_OBJECT
public:
    explicit OtherSymbolsField(QWidget* parent = nullptr);

    // Shows code-page-1251 bytes exactly as given, as loaded from the settings file.
    void SetBytes(std::string_view cp1251);
    // The text as code-page-1251 bytes. What byte 0x98 is shown as (U+0098 on Windows, U+FFFD
    // elsewhere) goes back to 0x98, so every loaded byte round-trips. Text that passed the filter
    // has a byte for every character; anything else would become '?'.
    std::string Bytes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    OtherSymbolsValidator* validator_;
};

} // namespace korvel
