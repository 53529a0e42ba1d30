#pragma once

namespace korvel {

// How a batch's characters are written: UTF-8, or the code page's own bytes.
enum class OutputEncoding { Utf8, Cp1251 };

} // namespace korvel
