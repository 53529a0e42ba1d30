// Fuzz entry for a count field's reading (Qt): the input as the field's UTF-16 text, and as
// Latin-1 text, read by countTextValue as CountField::value reads it.

#include "settings/IntegerSyntax.h"
#include "ui/mainwindow/CountText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The reading rule on the text's bytes when it is all ASCII; 1 otherwise.
std::int32_t expected(const QString& text) {
    std::string bytes;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return 1;
        bytes.push_back(static_cast<char>(c.unicode()));
    }
    return korvel::parseInteger(bytes).value_or(1);
}

void check(const QString& text) {
    const std::int32_t value = korvel::countTextValue(text);
    if (value != expected(text))
        std::abort();
    // What the field shows after setting a number reads back as that number.
    if (korvel::countTextValue(QString::number(value)) != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(QString::fromUtf16(reinterpret_cast<const char16_t*>(data),
                             static_cast<qsizetype>(size / 2)));
    check(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
