// The file calls of WholeFile.cpp on POSIX systems.

#include "settings/FileCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

namespace korvel::file_calls {

namespace fs = std::filesystem;

std::error_code lastError() {
    const int error = errno;
    return error != 0 ? std::error_code(error, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

int processId() {
    return static_cast<int>(::getpid());
}

namespace {

FileFacts factsOfStat(const struct stat& info) {
    FileFacts facts;
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.folder = S_ISDIR(info.st_mode);
    facts.size = static_cast<std::uintmax_t>(info.st_size);
    facts.mode = static_cast<unsigned>(info.st_mode & 07777);
    facts.owner = static_cast<long long>(info.st_uid);
    facts.group = static_cast<long long>(info.st_gid);
    facts.device = static_cast<unsigned long long>(info.st_dev);
    facts.index = static_cast<unsigned long long>(info.st_ino);
    return facts;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether the kernel would follow this link for the process, by the rule it applies with
// fs.protected_symlinks (on in Debian): always a link of the process's own user; in a folder
// that is sticky and writable by everyone (/tmp), otherwise only a link of the folder's owner.
// The save resolves links itself, so the kernel never gets to apply it there; without it a
// link that another user plants in a shared folder would have root's save write wherever it
// points.
bool mayFollow(const struct stat& linkInfo, const fs::path& folder) {
    if (linkInfo.st_uid == ::geteuid())
        return true;
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return false;
    const bool shared = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || folderInfo.st_uid == linkInfo.st_uid;
}

// The link's target when `path` is a link the rule lets this process follow; the path itself when
// it is no link (or nothing is there); nothing when the link is refused (errno tells why). The
// link is opened itself (O_PATH | O_NOFOLLOW), and its owner and its target are both read through
// that one descriptor: a link renamed into its place in between cannot pass the check of the
// other.
std::optional<fs::path> stepThrough(const fs::path& path, bool& isLink) {
    isLink = false;
    const int fd = openRetrying(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<fs::path>(path) : std::nullopt;
    struct stat info {};
    std::optional<fs::path> result;
    if (::fstat(fd, &info) != 0) {
        result = std::nullopt;
    } else if (!S_ISLNK(info.st_mode)) {
        result = path;
    } else if (!mayFollow(info, path.parent_path().empty() ? fs::path(".") : path.parent_path())) {
        errno = EACCES; // as the kernel answers a link it will not follow
    } else {
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1,
                           '\0');
        // An empty name reads the link the descriptor holds.
        const ssize_t length = ::readlinkat(fd, "", target.data(), target.size());
        if (length >= 0 && static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            isLink = true;
            result = fs::path(target);
        } else if (length >= 0) {
            errno = ENAMETOOLONG; // the link changed its length: it is not the one looked at
        }
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

} // namespace

std::optional<fs::path> followLinks(const fs::path& path) {
    fs::path reached = path;
    for (int hops = 0; hops < 40; ++hops) {
        bool isLink = false;
        // Each link on the way, in the folder it lies in.
        std::optional<fs::path> next = stepThrough(reached, isLink);
        if (!next)
            return std::nullopt;
        if (!isLink)
            return reached;
        reached = next->is_absolute() ? std::move(*next) : reached.parent_path() / *next;
    }
    errno = ELOOP;
    return std::nullopt;
}

FileFacts factsOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {};
    return factsOfStat(info);
}

int openExisting(const fs::path& path, bool forWriting) {
    // O_NONBLOCK: a FIFO would otherwise hold the open until a writer comes, for ever.
    const int flags = forWriting ? O_RDWR | O_NOFOLLOW : O_RDONLY;
    const int fd = openRetrying(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EROFS || errno == EPERM || errno == ETXTBSY))
        errno = EACCES;
    // A folder is something there that is not a plain file, as fstat would show it.
    if (fd < 0 && errno == EISDIR)
        errno = EPERM;
    return fd;
}

Ownership ownershipOf(const FileFacts& facts) {
    if (facts.owner != static_cast<long long>(::geteuid()))
        return Ownership::OtherOwner;
    return (facts.mode & (S_IWGRP | S_IWOTH)) != 0 ? Ownership::OthersMayWrite : Ownership::Own;
}

HeldFolder::HeldFolder(const fs::path& folder) {
    const int fd =
        openRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    handle_ = fd;
    facts_ = factsOf(fd);
    // Linux names an open folder by its descriptor; elsewhere the path is all there is.
    const fs::path byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    std::error_code error;
    path_ = fs::is_directory(byDescriptor, error) ? byDescriptor : folder;
}

HeldFolder::~HeldFolder() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

int createNew(const fs::path& path, bool privateFile) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    return openRetrying(path.c_str(), flags, privateFile ? 0600 : 0666);
}

std::optional<std::uintmax_t> sizeOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

bool readAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::string> readToEnd(int fd, std::uintmax_t limit) {
    std::string content;
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        const ssize_t got =
            ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(content.size()));
        if (got < 0 && errno == EINTR)
            continue;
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

bool writeAt(int fd, std::uintmax_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uintmax_t>(written);
    }
    return true;
}

bool flushToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool cutAt(int fd, std::uintmax_t size) {
    int result = -1;
    do {
        result = ::ftruncate(fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool closeFile(int fd) {
    return ::close(fd) == 0;
}

bool keepFileFacts(int fd, const FileFacts& like) {
    // Owner first: a change of owner may clear the set-user-id bits the mode then puts back.
    // Only root may give a file away; anyone may keep a group they belong to.
    const auto owner = static_cast<uid_t>(like.owner);
    const auto group = static_cast<gid_t>(like.group);
    if (::fchown(fd, owner, group) != 0) {
        // A group the user is not in stays the user's own: not a reason to refuse the save.
        [[maybe_unused]] const int groupKept = ::fchown(fd, static_cast<uid_t>(-1), group);
    }
    return ::fchmod(fd, static_cast<mode_t>(like.mode)) == 0;
}

MoveResult moveOver(const fs::path& from, const fs::path& to) {
    // No open descriptor stops a rename here, so a refused one is no reason to try in place.
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}

void flushFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool removeFile(const fs::path& path) {
    return ::unlink(path.c_str()) == 0;
}

std::size_t wholeWriteBlock() {
    // Linux stops a buffered write for a fatal signal only between pages, so a write that stays
    // inside one page is done whole or not at all when the process is killed.
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

FolderLock::FolderLock(const fs::path& folder) {
    do {
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        return;
    // Another copy saves in a fraction of a second; one that holds the lock longer is stuck, and
    // this save goes ahead without it rather than freeze the window.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp)
            return;
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

void removeLeftOver(const fs::path& temporary, bool folderLocked, bool ownProcess) {
    if (folderLocked || ownProcess)
        (void)removeFile(temporary);
}

} // namespace korvel::file_calls
