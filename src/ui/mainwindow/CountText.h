#pragma once

#include <QStringView>

#include <cstdint>

namespace korvel {

// The number a count field's text holds, read by korvel::ParseInteger, not clamped; 1 when it
// holds none. A character beyond ASCII can be no part of a number in either encoding, so such a
// text holds none. The pure part of CountField::Value, so the fuzz target reaches it without a
// window.
std::int32_t countTextValue(QStringView text);

} // namespace korvel
