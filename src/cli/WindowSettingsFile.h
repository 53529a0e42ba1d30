#pragma once

#include "settings/SettingsLocation.h"

namespace korvel {

// The window's Korvel.ini as the window beside the running program finds it, and whose it must
// be; an empty path when the program's own folder cannot be told.
SettingsFile windowSettingsFile();

} // namespace korvel
