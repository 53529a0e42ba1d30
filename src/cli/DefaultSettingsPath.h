#pragma once

#include <filesystem>

namespace korvel {

// Korvel.ini beside the running program, as the window finds it; an empty path when the
// program's own folder cannot be told.
std::filesystem::path DefaultSettingsPath();

} // namespace korvel
