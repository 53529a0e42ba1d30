#pragma once

#include <QString>

#include <filesystem>

namespace korvel {

// A file name from Qt as the standard library's path. On Windows through UTF-16, so that a folder
// named in any script (a Cyrillic user name) stays the same folder; elsewhere through the local
// file-name encoding, as Qt itself opens files.
std::filesystem::path toFilePath(const QString& name);

} // namespace korvel
