// Fuzz entry for the other-symbols filter (Qt): an edit of the field, as the text before it and
// the text after it, passed through OtherSymbolsValidator. The input is UTF-16: the first unit
// says where the old text ends and the second where the cursor stands.

#include "ui/mainwindow/OtherSymbolsValidator.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* units = reinterpret_cast<const char16_t*>(data);
    const auto count = static_cast<qsizetype>(size / 2);
    if (count < 2)
        return 0;
    const qsizetype rest = count - 2;
    const qsizetype split = std::min<qsizetype>(units[0], rest);
    const QString previous = QString::fromUtf16(units + 2, split);
    QString input = QString::fromUtf16(units + 2 + split, rest - split);
    int pos = static_cast<int>(std::min<qsizetype>(units[1], input.size()));

    korvel::OtherSymbolsValidator validator;
    validator.setPreviousText(previous);
    const QString edited = input;
    if (validator.validate(input, pos) != QValidator::Acceptable)
        std::abort();
    if (pos < 0 || pos > input.size() || input.size() > edited.size())
        std::abort();
    // Text the field held before stays; of the new run only characters it may hold are kept.
    qsizetype head = 0;
    const qsizetype shortest = std::min(edited.size(), previous.size());
    while (head < shortest && edited[head] == previous[head])
        ++head;
    if (input.left(head) != edited.left(head))
        std::abort();
    // An edit that only brought characters it may hold is left alone.
    if (std::all_of(edited.begin(), edited.end(), korvel::OtherSymbolsValidator::canHold) &&
        input != edited)
        std::abort();
    // Validating the result again changes nothing.
    validator.setPreviousText(input);
    QString again = input;
    int againPos = pos;
    validator.validate(again, againPos);
    if (again != input)
        std::abort();
    return 0;
}
