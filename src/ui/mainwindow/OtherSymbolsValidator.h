#pragma once

#include <QString>
#include <QValidator>

namespace korvel {

// Drops from newly inserted text (paste, drag and drop, insert()) every character the
// other-symbols text cannot hold, silently, keeping the rest in order. Text the field already
// held is left alone.
class OtherSymbolsValidator : public QValidator {
    Q_OBJECT
public:
    explicit OtherSymbolsValidator(QObject* parent = nullptr);

    // A character of code page 1251 whose byte may be a password character (IsPasswordByte).
    static bool canHold(QChar c);

    // The text as it stood before the edit being validated; the field keeps this up to date.
    void setPreviousText(const QString& text) { previous_ = text; }

    State validate(QString& input, int& pos) const override;

private:
    QString previous_;
};

} // namespace korvel
