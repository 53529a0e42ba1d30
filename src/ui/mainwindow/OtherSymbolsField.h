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

    // Code-page-1251 bytes as loaded from the settings file. The field shows the password
    // characters among them (IsPasswordByte), which are what a pool takes of them: a control
    // byte of a file edited by hand, or 0x98, would show as a blank or a mark that is never drawn.
    void setBytes(std::string_view cp1251);
    // The text as code-page-1251 bytes: while the field shows what was loaded, the loaded bytes
    // themselves, those it does not show included, so that a save gives the file back as it was.
    // Text that passed the filter has a byte for every character; anything else would become '?'.
    std::string bytes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    OtherSymbolsValidator* validator_;
    std::string loaded_;  // as SetBytes was given them
    QString loadedShown_; // what the field showed of them
};

} // namespace korvel
