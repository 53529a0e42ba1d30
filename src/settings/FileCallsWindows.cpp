// The file calls of WholeFile.cpp on Windows, through the C runtime's descriptors.

#include "settings/FileCalls.h"
#include "settings/Win32Handle.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace korvel::file_calls {

namespace fs = std::filesystem;

std::error_code lastError() {
    if (const DWORD error = GetLastError(); error != 0)
        return {static_cast<int>(error), std::system_category()};
    const int error = errno;
    return error != 0 ? std::error_code(error, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

int processId() {
    return _getpid();
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a file or folder only to look at it: no access to its content, so no other program's
// sharing mode can refuse it.
Win32Handle OpenToLookAt(const fs::path& path, DWORD flags) {
    return Win32Handle(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

// "\\?\C:\..." and "\\?\UNC\server\..." as the ordinary "C:\..." and "\\server\...",
// which every file call of the C runtime takes.
fs::path withoutLongPathPrefix(std::wstring path) {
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
std::optional<fs::path> followLinks(const fs::path& path) {
    const Win32Handle file = OpenToLookAt(path, 0);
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
        if (length == 0) {
            // Some network redirectors cannot name the file: a path that is no link itself is
            // then written as it is.
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                return path;
            return std::nullopt;
        }
        if (length < name.size()) {
            name.resize(length);
            return withoutLongPathPrefix(std::move(name));
        }
        name.resize(length);
    }
}

namespace {

FileFacts factsOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return {};
    FileFacts facts;
    facts.exists = true;
    facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.regular = !facts.folder && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    facts.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.attributes = info.dwFileAttributes;
    facts.device = info.dwVolumeSerialNumber;
    facts.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return facts;
}

// A descriptor of the C runtime for the handle, which it then owns; -1 (the handle closed) when
// none can be had.
int descriptorOf(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0)
        CloseHandle(handle);
    return fd;
}

// A failure told through errno alone, so that lastError() gives it as the portable reason.
int failWith(int error) {
    SetLastError(0);
    errno = error;
    return -1;
}

} // namespace

FileFacts factsOf(int fd) {
    return factsOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

// Everything is asked of the one handle that is then used. For writing, the file is opened
// without following a link at its name (FILE_FLAG_OPEN_REPARSE_POINT), since followLinks already
// named the file the links lead to: a link put there since refuses the save. The read-only
// attribute and the access rights are what make Windows' profile service refuse a file, and the
// open for writing asks both of the system; sharing every way keeps it from disturbing another
// program that has the file open. That program's own sharing mode may refuse the open for
// writing, which says nothing about the rights: the file is then opened for reading, and the
// save finds its way (a replace, or a rewrite in place that meets the same refusal).
int openExisting(const fs::path& path, bool forWriting) {
    if (!forWriting) {
        // A folder opens too (FILE_FLAG_BACKUP_SEMANTICS), so that the caller refuses it as not
        // a plain file rather than as one it cannot read.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return failWith(ENOENT);
            return -1;
        }
        return descriptorOf(file, _O_RDONLY);
    }
    constexpr DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_EXISTING, flags, nullptr);
    int access = _O_RDWR;
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return failWith(ENOENT);
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
            return -1;
        // Only to look at it: a folder in the file's place is refused as not a plain file, a
        // file without write access as write-protected.
        file = CreateFileW(path.c_str(), error == ERROR_SHARING_VIOLATION ? GENERIC_READ : 0,
                           kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return error == ERROR_ACCESS_DENIED ? failWith(EACCES) : -1;
        if (error == ERROR_ACCESS_DENIED && !factsOfHandle(file).folder) {
            CloseHandle(file);
            return failWith(EACCES);
        }
        access = _O_RDONLY;
    }
    const FileFacts facts = factsOfHandle(file);
    if ((facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 && !facts.folder) {
        CloseHandle(file);
        return failWith(EACCES);
    }
    if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return -1;
    }
    return descriptorOf(file, access);
}

// The account's folder under %APPDATA% is protected by its access rights, which Windows gives
// it; the owner and mode of POSIX have no plain counterpart to check here.
Ownership ownershipOf(const FileFacts&) {
    return Ownership::Own;
}

// Held with read access and without delete sharing: while the handle is open, nobody can rename
// or delete the folder, so every file reached through its path lies in it.
HeldFolder::HeldFolder(const fs::path& folder) {
    const HANDLE handle =
        CreateFileW(folder.empty() ? L"." : folder.c_str(),
                    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    facts_ = factsOfHandle(handle);
    path_ = folder;
}

HeldFolder::~HeldFolder() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int createNew(const fs::path& path, bool) {
    int fd = -1;
    const int flags = _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL;
    if (_wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
}

std::optional<std::uintmax_t> sizeOf(int fd) {
    const long long size = _filelengthi64(fd);
    if (size < 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(size);
}

bool readAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out) {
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

std::optional<std::string> readToEnd(int fd, std::uintmax_t limit) {
    if (_lseeki64(fd, 0, SEEK_SET) < 0)
        return std::nullopt;
    std::string content;
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        const int got = _read(fd, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return content;
        if (content.size() + static_cast<std::size_t>(got) > limit) {
            errno = EFBIG;
            return std::nullopt;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// One WriteFile call for each piece, straight on the system's handle: the in-place rewrite
// relies on its change going in with a single call (see wholeWriteBlock).
bool writeAt(int fd, std::uintmax_t offset, std::string_view bytes) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE)
        return false;
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, &at) || written == 0)
            return false;
        bytes.remove_prefix(written);
        offset += written;
    }
    return true;
}

bool flushToDisk(int fd) {
    return _commit(fd) == 0;
}

bool cutAt(int fd, std::uintmax_t size) {
    return _chsize_s(fd, static_cast<long long>(size)) == 0;
}

bool closeFile(int fd) {
    return _close(fd) == 0;
}

// ReplaceFileW keeps the attributes on Windows, but wine's moves the new file in as it is, so
// they are given to it here as well. A read-only file was refused before it came to this.
bool keepFileFacts(int fd, const FileFacts& like) {
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    FILE_BASIC_INFO info{};
    // Zero would leave the attributes as they are.
    info.FileAttributes =
        (like.attributes & kept) != 0 ? like.attributes & kept : FILE_ATTRIBUTE_NORMAL;
    return file != INVALID_HANDLE_VALUE &&
           SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

MoveResult moveOver(const fs::path& from, const fs::path& to) {
    // A rename would bring the new file's attributes and access rights; ReplaceFileW keeps the
    // old file's, with its creation time and streams.
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0
                   ? MoveResult::Moved
                   : MoveResult::Failed;
    }
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr) != 0)
        return MoveResult::Moved;
    // Only this error says the old file is gone with the new one still under its own name;
    // after any other the old file stands as it was.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0
                   ? MoveResult::Moved
                   : MoveResult::Failed;
    }
    return GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES ? MoveResult::Blocked
                                                                     : MoveResult::Failed;
}

void flushFolder(const fs::path& folder) {
    // ReplaceFileW has no write-through option. FlushFileBuffers on the folder's handle asks the
    // file system to write the folder's entries, as fsync of a folder does on POSIX; where it
    // refuses, the replace still reaches the disk with the file system's lazy writing.
    const Win32Handle handle(CreateFileW(folder.empty() ? L"." : folder.c_str(),
                                         GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle.Valid())
        (void)FlushFileBuffers(handle.Get());
}

bool removeFile(const fs::path& path) {
    return DeleteFileW(path.c_str()) != 0;
}

std::size_t wholeWriteBlock() {
    // A buffered WriteFile is copied into the system's file cache by the calling thread itself,
    // in kernel mode, while the file system holds the file's locks. TerminateProcess reaches a
    // thread as an APC, which the system holds off for as long as the thread is inside such a
    // locked region and delivers once the call returns, so a killed process performs the copy
    // whole or not at all. Nothing documents this as a promise; it is how the kernel is built,
    // as the page rule on Linux is. One page, not one call: within one page the cache manager
    // copies in a single step of one mapped view, where a longer write may cross a view or meet
    // a page of the cache that cannot be brought in, and end part done with an error.
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwPageSize > 0 ? system.dwPageSize : 4096;
}

FolderLock::FolderLock(const fs::path&) {}

FolderLock::~FolderLock() = default;

void removeLeftOver(const fs::path& temporary, bool, bool) {
    // A save still writing its file holds it open without delete sharing, so this fails for it.
    (void)removeFile(temporary);
}

} // namespace korvel::file_calls
