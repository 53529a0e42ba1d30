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

std::error_code LastError() {
    const int error = errno;
    return error != 0 ? std::error_code(error, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

int ProcessId() {
    return static_cast<int>(::getpid());
}

namespace {

// Whether the kernel would follow this link for the process, by the rule it applies with
// fs.protected_symlinks (on in Debian): always a link of the process's own user; in a folder
// that is sticky and writable by everyone (/tmp), otherwise only a link of the folder's owner.
// The save resolves links itself, so the kernel never gets to apply it there; without it a
// link that another user plants in a shared folder would have root's save write wherever it
// points.
bool MayFollow(const fs::path& link) {
    struct stat linkInfo {};
    if (::lstat(link.c_str(), &linkInfo) != 0)
        return false;
    if (linkInfo.st_uid == ::geteuid())
        return true;
    const fs::path folder = link.parent_path().empty() ? fs::path(".") : link.parent_path();
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return false;
    const bool shared = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || folderInfo.st_uid == linkInfo.st_uid;
}

} // namespace

std::optional<fs::path> FollowLinks(const fs::path& path) {
    fs::path reached = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(reached, ec)))
            return reached;
        // Each link on the way, in the folder it lies in.
        if (!MayFollow(reached)) {
            errno = EACCES; // as the kernel answers a link it will not follow
            return std::nullopt;
        }
        fs::path target = fs::read_symlink(reached, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        reached = target.is_absolute() ? std::move(target) : reached.parent_path() / target;
    }
    errno = ELOOP;
    return std::nullopt;
}

FileFacts FactsOf(const fs::path& path) {
    FileFacts facts;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Something that is there but cannot be looked at counts as there and not a plain file.
        facts.exists = errno != ENOENT;
        if (facts.exists)
            facts.unreadable = std::error_code(errno, std::generic_category());
        return facts;
    }
    facts.exists = true;
    facts.regular = S_ISREG(info.st_mode);
    facts.size = static_cast<std::uintmax_t>(info.st_size);
    facts.mode = static_cast<unsigned>(info.st_mode & 07777);
    facts.owner = static_cast<long long>(info.st_uid);
    facts.group = static_cast<long long>(info.st_gid);
    return facts;
}

bool MayWrite(const fs::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

int CreateNew(const fs::path& path, bool privateFile) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, privateFile ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenForUpdate(const fs::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::optional<std::uintmax_t> SizeOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

bool ReadAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out) {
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

bool WriteAt(int fd, std::uintmax_t offset, std::string_view bytes) {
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

bool FlushToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool CutAt(int fd, std::uintmax_t size) {
    int result = -1;
    do {
        result = ::ftruncate(fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool CloseFile(int fd) {
    return ::close(fd) == 0;
}

bool KeepFileFacts(int fd, const FileFacts& like) {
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

MoveResult MoveOver(const fs::path& from, const fs::path& to) {
    // No open descriptor stops a rename here, so a refused one is no reason to try in place.
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::moved : MoveResult::failed;
}

void FlushFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool RemoveFile(const fs::path& path) {
    return ::unlink(path.c_str()) == 0;
}

std::size_t WholeWriteBlock() {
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

void RemoveLeftOver(const fs::path& temporary, bool folderLocked, bool ownProcess) {
    if (folderLocked || ownProcess)
        (void)RemoveFile(temporary);
}

} // namespace korvel::file_calls
