#include "ui/mainwindow/OtherSymbolsValidator.h"

#include "text/Cp1251.h"

#include <algorithm>
#include <optional>

namespace korvel {

OtherSymbolsValidator::OtherSymbolsValidator(QObject* parent) : QValidator(parent) {}

bool OtherSymbolsValidator::canHold(QChar c) {
    const std::optional<char> byte = korvel::encodeCp1251Char(c.unicode());
    return byte && korvel::isPasswordByte(*byte);
}

QValidator::State OtherSymbolsValidator::validate(QString& input, int& pos) const {
    // An edit replaces one run of the old text: what the old and the new text share at both ends
    // was there before, and only the run between is new.
    const qsizetype shortest = std::min(input.size(), previous_.size());
    qsizetype head = 0;
    while (head < shortest && input[head] == previous_[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head &&
           input[input.size() - 1 - tail] == previous_[previous_.size() - 1 - tail])
        ++tail;

    const qsizetype end = input.size() - tail;
    QString kept;
    kept.reserve(end - head);
    qsizetype droppedBeforeCursor = 0;
    for (qsizetype i = head; i < end; ++i) {
        if (canHold(input[i]))
            kept.append(input[i]);
        else if (i < pos)
            ++droppedBeforeCursor;
    }
    if (kept.size() != end - head) {
        input.replace(head, end - head, kept);
        pos -= static_cast<int>(droppedBeforeCursor); // no more than pos itself
    }
    return Acceptable;
}

} // namespace korvel
