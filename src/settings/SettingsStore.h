#pragma once

#include "settings/OptionControls.h"
#include "settings/ProfileFile.h"

#include <filesystem>

namespace korvel {

// "Korvel.ini" in the given folder (the running executable's).
std::filesystem::path iniPathInFolder(const std::filesystem::path& executableDir);

// Puts the saved choices into the controls, only when the file says CB_S=yes. Reads the file once.
void loadSettings(const ProfileFile& file, OptionControls& controls);
// The same from a state of the file already read.
void loadSettings(const ProfileSnapshot& saved, OptionControls& controls);
// Writes the choices when CB_S is ticked, in one replacement of the file; throws
// ProfileWriteError when it is refused, and the file then stays as it was.
void saveSettings(ProfileFile& file, const OptionControls& controls);

} // namespace korvel
