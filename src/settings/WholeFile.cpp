#include "settings/WholeFile.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace korvel {

namespace fs = std::filesystem;

namespace {

// The few file calls that differ between Windows and POSIX, on plain file descriptors.
#ifdef _WIN32

int ProcessId() {
    return _getpid();
}

int OpenForWriting(const fs::path& path, bool createNew) {
    int fd = -1;
    const int flags = _O_WRONLY | _O_BINARY | (createNew ? (_O_CREAT | _O_EXCL) : 0);
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = _write(fd, bytes.data(), chunk);
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(int fd) {
    return _commit(fd) == 0;
}

bool CutAt(int fd, std::size_t size) {
    return _chsize_s(fd, static_cast<long long>(size)) == 0;
}

bool CloseFile(int fd) {
    return _close(fd) == 0;
}

// The read-only attribute is what makes Windows' profile service refuse a file.
bool MayWrite(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void FlushFolder(const fs::path&) {
    // MOVEFILE_WRITE_THROUGH has already made the rename durable.
}

#else

int ProcessId() {
    return static_cast<int>(::getpid());
}

int OpenForWriting(const fs::path& path, bool createNew) {
    const int flags = O_WRONLY | O_CLOEXEC | (createNew ? (O_CREAT | O_EXCL) : 0);
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool CutAt(int fd, std::size_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool CloseFile(int fd) {
    return ::close(fd) == 0;
}

// A file without write permission is refused even though renaming over it would work, so that
// write-protecting the settings file means the same here as on Windows.
bool MayWrite(const fs::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The rename lives in the folder's entries; without this a power cut could undo it.
void FlushFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

bool RewriteInPlace(const fs::path& path, std::string_view bytes) {
    const int fd = OpenForWriting(path, false);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes) && CutAt(fd, bytes.size()) && FlushToDisk(fd);
    return CloseFile(fd) && written;
}

// A temporary file left by a crashed run that had the same process id is in the way of the
// exclusive create. Only a plain file (or a link) of that name is ours to remove; anything else
// makes the folder count as refusing.
void RemoveStaleTemporary(const fs::path& temporary) {
    std::error_code ec;
    const auto status = fs::symlink_status(temporary, ec);
    if (fs::is_regular_file(status) || fs::is_symlink(status))
        fs::remove(temporary, ec);
}

} // namespace

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path temporary = path;
    temporary += "." + std::to_string(ProcessId()) + ".tmp";
    return temporary;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return std::string();
    if (!fs::is_regular_file(status))
        return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content;
    if (const auto size = fs::file_size(path, ec); !ec)
        content.reserve(static_cast<std::size_t>(size));
    std::string buffer(std::size_t{1} << 16, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;
    return content;
}

bool ReplaceWholeFile(const fs::path& requested, std::string_view bytes) {
    std::error_code ec;
    // A settings file that is a link is written through it, as the profile service does,
    // instead of the link being replaced by a plain file.
    fs::path path = requested;
    if (fs::is_symlink(fs::symlink_status(requested, ec))) {
        if (fs::path target = fs::canonical(requested, ec); !ec)
            path = std::move(target);
    }

    const auto status = fs::status(path, ec);
    const bool exists = status.type() != fs::file_type::not_found;
    if (exists && (!fs::is_regular_file(status) || !MayWrite(path)))
        return false;

    const fs::path temporary = TemporaryPathFor(path);
    RemoveStaleTemporary(temporary);
    const int fd = OpenForWriting(temporary, true);
    if (fd < 0)
        return exists && RewriteInPlace(path, bytes);

    if (exists)
        fs::permissions(temporary, status.permissions(), ec); // keeps a private file private
    bool written = WriteAll(fd, bytes) && FlushToDisk(fd);
    written = CloseFile(fd) && written;
    if (written)
        written = MoveOver(temporary, path);
    if (!written) {
        fs::remove(temporary, ec);
        return false;
    }
    FlushFolder(path.parent_path());
    return true;
}

} // namespace korvel
