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

namespace {

// Closes a Win32 handle at the end of its scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (Valid())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a file or folder only to look at it: no access to its content, so no other program's
// sharing mode can refuse it.
Handle OpenToLookAt(const fs::path& path, DWORD flags) {
    return Handle(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

// "\\?\C:\..." and "\\?\UNC\server\..." as the ordinary "C:\..." and "\\server\...",
// which every file call of the C runtime takes.
fs::path WithoutLongPathPrefix(std::wstring path) {
    const std::wstring prefix = L"\\\\?\\";
    const std::wstring unc = prefix + L"UNC\\";
    if (path.starts_with(unc))
        return L"\\\\" + path.substr(unc.size());
    if (path.starts_with(prefix) && path.size() < MAX_PATH + prefix.size())
        return path.substr(prefix.size());
    return path;
}

} // namespace

// The system follows the links when it opens the file, and names the file it reached; the
// C++ library of this compiler does not see Windows' links at all. A link to nothing is refused
// rather than given a target: its target text may be relative to the link, name a drive, a
// volume or a share, and the system's own rules for reading it (and whether it may follow a
// remote one) are not worth redoing here; creating the file the link points to makes it work.
std::optional<fs::path> FollowLinks(const fs::path& path) {
    const Handle file = OpenToLookAt(path, 0);
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return std::nullopt; // a loop of links, or a name the system cannot resolve
        // Missing, or a link whose target is missing: only the link itself opens then.
        if (OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT).Valid())
            return std::nullopt;
        return path;
    }
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.Get(), name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return WithoutLongPathPrefix(std::move(name));
        }
        name.resize(length);
    }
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
