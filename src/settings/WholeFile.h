#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Reading and replacing a small file as a whole.

// The file's bytes; an empty text when no file is there; nothing when something is there that
// cannot be read as a file (a folder, a file without read access, a read error).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The temporary file a replace of this file writes first: beside it, named after the process, so
// two running copies of the program never write into each other's temporary file.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Puts the bytes in place of the file's content and flushes them to the disk before it returns.
// The bytes go to a temporary file beside it, which then replaces the file in one rename, so a
// crash or a full disk leaves either the old content or the new one, never half a file. When the
// folder refuses the temporary file but the file itself exists and may be written, the file is
// rewritten in place instead. A file without write permission is left alone, as Windows does.
// False when the bytes could not be written; the old file then stays as it was.
bool ReplaceWholeFile(const std::filesystem::path& requested, std::string_view bytes);

} // namespace korvel
