/*
 * Reads a count field's text as an integer through korvel::parseInteger, copying each ASCII
 * character as one byte; any wider character, or a text read as no number, yields 1.
 */
#include "ui/mainwindow/CountText.h"

#include "settings/IntegerSyntax.h"

#include <string>

namespace korvel {

std::int32_t countTextValue(QStringView text) {
    constexpr std::int32_t kNone = 1;
    // The reading rule works on code-page bytes.
    std::string bytes;
    // Each kept character becomes exactly one byte, so the text's length is all the room the copy
    // needs.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return kNone;
        bytes.push_back(static_cast<char>(c.unicode()));
    }
    return korvel::parseInteger(bytes).value_or(kNone);
}

} // namespace korvel
