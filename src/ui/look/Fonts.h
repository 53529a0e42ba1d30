#pragma once

#include <QFont>

namespace korvel {

// The faces the fixed layouts were drawn with, and their metric twins elsewhere. On Windows those
// faces themselves, then what wine has in their place (its own fonts, or the Liberation fonts of
// the system it runs on); on Linux Debian's Liberation fonts (same metrics as Arial-like sans,
// Courier New and Times New Roman), then DejaVu. The font names the first of them that is
// installed.
QFont sansFont(int pixels, bool bold = false);
QFont monoFont(int pixels);
QFont serifFont(int pixels, bool bold = false);

} // namespace korvel
