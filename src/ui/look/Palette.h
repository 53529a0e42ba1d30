#pragma once

#include <QPalette>

namespace korvel {

// The colours both windows draw with, whatever the desktop's colour scheme: the light palette
// that Qt's own Fusion look uses where the desktop names none. The windows fix some colours of
// their own (the light grey fields with black text, the navy button captions, the help window's
// teal) that were chosen against a light window; under a dark scheme the rest of the window would
// turn dark around them, and its light text would land on the light grey. Each window sets it on
// itself, so message boxes, menus and hints keep the desktop's own colours.
QPalette korvelPalette();

} // namespace korvel
