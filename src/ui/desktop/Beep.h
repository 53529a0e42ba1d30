#pragma once

#include <functional>

namespace korvel {

// The system's default beep for a refused character. Tests replace it to count the beeps, since
// the offscreen platform makes no sound.
void beep();

// Replaces what Beep() does; an empty function restores the system beep.
void setBeepHook(std::function<void()> hook);

} // namespace korvel
