// The file calls of WholeFile.cpp on Windows, through the C runtime's descriptors.

#include "settings/FileCalls.h"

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

#include <algorithm>
#include <system_error>

namespace korvel::file_calls {

namespace fs = std::filesystem;

int ProcessId() {
    return _getpid();
}

FileFacts FactsOf(const fs::path& path) {
    FileFacts facts;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return facts;
    facts.exists = true;
    facts.regular = fs::is_regular_file(status);
    if (facts.regular) {
        const auto size = fs::file_size(path, ec);
        facts.size = ec ? 0 : size;
    }
    return facts;
}

// The read-only attribute is what makes Windows' profile service refuse a file.
bool MayWrite(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

int CreateNew(const fs::path& path, bool) {
    int fd = -1;
    const int flags = _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL;
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
}

int OpenForUpdate(const fs::path& path) {
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYNO, 0) != 0)
        return -1;
    return fd;
}

std::optional<std::uintmax_t> SizeOf(int fd) {
    const long long size = _filelengthi64(fd);
    if (size < 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(size);
}

bool ReadAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - done, 1u << 30));
        const int got = _read(fd, out.data() + done, chunk);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, std::uintmax_t offset, std::string_view bytes) {
    if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
        return false;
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

bool CutAt(int fd, std::uintmax_t size) {
    return _chsize_s(fd, static_cast<long long>(size)) == 0;
}

bool CloseFile(int fd) {
    return _close(fd) == 0;
}

bool KeepOwnerAndMode(int, const FileFacts&) {
    // The new file takes the folder's inherited access rights; a read-only file was refused
    // before it came to this.
    return true;
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void FlushFolder(const fs::path&) {
    // MOVEFILE_WRITE_THROUGH has already made the rename durable.
}

bool RemoveFile(const fs::path& path) {
    return DeleteFileW(path.c_str()) != 0;
}

std::size_t WholeWriteBlock() {
    // No promise is known for a process terminated in the middle of WriteFile, so the in-place
    // rewrite is refused here and the save fails with the write error instead.
    return 0;
}

FolderLock::FolderLock(const fs::path&) {}

FolderLock::~FolderLock() = default;

void RemoveLeftOver(const fs::path& temporary, bool, bool) {
    // A save still writing its file holds it open without delete sharing, so this fails for it.
    (void)RemoveFile(temporary);
}

} // namespace korvel::file_calls
