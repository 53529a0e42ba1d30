// Built without _FORTIFY_SOURCE: its inline wrappers would stand in the way of open().
#undef _FORTIFY_SOURCE

#include "FileFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace korvel::test {

namespace fs = std::filesystem;

namespace {

struct State {
    bool armed = false;
    FaultPlan plan;
    std::string folder; // lexically normal, with a trailing separator
    int steps = 0;
    int writes = 0;
    std::vector<FileCallRecord> log;
    std::map<int, fs::path> descriptors; // opened inside the folder
    std::map<fs::path, int> opens;
    fs::path seamPath;
    std::function<void()> seam;
};

State& Faults() {
    static State state;
    return state;
}

bool Inside(const char* path) {
    State& s = Faults();
    if (!s.armed || path == nullptr)
        return false;
    std::string name = fs::absolute(fs::path(path)).lexically_normal().string();
    if (!name.ends_with('/'))
        name += '/';
    return name.starts_with(s.folder);
}

const fs::path* Tracked(int fd) {
    State& s = Faults();
    if (!s.armed)
        return nullptr;
    const auto it = s.descriptors.find(fd);
    return it == s.descriptors.end() ? nullptr : &it->second;
}

// Counts a step; kills the process when it is the one planned.
void Step(FileStep step, const char* what, const fs::path& path, const fs::path& to = {}) {
    State& s = Faults();
    s.log.push_back({step, what, path, to});
    if (++s.steps == s.plan.killBeforeStep)
        ::syscall(SYS_kill, ::syscall(SYS_getpid), SIGKILL);
}

fs::path Normal(const char* path) {
    return fs::absolute(fs::path(path)).lexically_normal();
}

void NoteOpen(int fd, const char* path, int flags) {
    // A descriptor of the name alone (O_PATH) reads and writes nothing.
    if (fd < 0 || (flags & O_PATH) != 0 || !Inside(path))
        return;
    State& s = Faults();
    const fs::path name = Normal(path);
    s.descriptors[fd] = name;
    ++s.opens[name];
}

// The planned change before an open of its file, once.
void Seam(const char* path, int flags) {
    State& s = Faults();
    if (!s.seam || (flags & O_PATH) != 0 || !Inside(path) || Normal(path) != s.seamPath)
        return;
    const std::function<void()> change = std::move(s.seam);
    s.seam = nullptr;
    change();
}

// A write inside the folder: counted, and failed as planned.
bool PlannedWriteFailure(const fs::path& path, const char* what, std::size_t& size) {
    State& s = Faults();
    Step(FileStep::Write, what, path);
    if (++s.writes != s.plan.failWrite)
        return false;
    size = std::min(size, s.plan.failAfterBytes);
    return true;
}

// The short part of a failing write went to the disk; the caller's next write meets the error.
ssize_t ShortWrite(long written) {
    State& s = Faults();
    s.plan.failWrite = s.writes + 1;
    s.plan.failAfterBytes = 0;
    return static_cast<ssize_t>(written);
}

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void ArmFileFaults(const FaultPlan& plan) {
    State& s = Faults();
    s = State{};
    s.plan = plan;
    s.folder = fs::absolute(plan.folder).lexically_normal().string();
    if (!s.folder.ends_with('/'))
        s.folder += '/';
    s.armed = true;
}

void DisarmFileFaults() {
    Faults().armed = false;
}

const std::vector<FileCallRecord>& FileCallLog() {
    return Faults().log;
}

void BeforeNextOpenOf(const fs::path& path, std::function<void()> change) {
    State& s = Faults();
    s.seamPath = fs::absolute(path).lexically_normal();
    s.seam = std::move(change);
}

int OpensOf(const fs::path& path) {
    const auto& opens = Faults().opens;
    const auto it = opens.find(fs::absolute(path).lexically_normal());
    return it == opens.end() ? 0 : it->second;
}

std::string StepName(const FileCallRecord& record) {
    std::string text = record.what + " " + record.path.filename().string();
    if (!record.to.empty())
        text += " -> " + record.to.filename().string();
    return text;
}

} // namespace korvel::test

// ---- The calls themselves
// ------------------------------------------------------------------------

using korvel::test::FileStep;
using namespace korvel::test;

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    Seam(path, flags);
    if ((flags & O_CREAT) && Inside(path))
        Step(FileStep::Create, "create", Normal(path));
    const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    if (fd < 0)
        return -1;
    NoteOpen(fd, path, flags);
    return fd;
}

FILE* fopen(const char* path, const char* mode) {
    static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    Seam(path, 0);
    FILE* file = next(path, mode);
    if (file)
        NoteOpen(::fileno(file), path, 0);
    return file;
}

FILE* fopen64(const char* path, const char* mode) {
    static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
    Seam(path, 0);
    FILE* file = next(path, mode);
    if (file)
        NoteOpen(::fileno(file), path, 0);
    return file;
}

int close(int fd) {
    if (Faults().armed)
        Faults().descriptors.erase(fd);
    return static_cast<int>(::syscall(SYS_close, fd));
}

ssize_t write(int fd, const void* data, size_t size) {
    if (const fs::path* path = Tracked(fd)) {
        if (PlannedWriteFailure(*path, "write", size)) {
            if (size > 0)
                return ShortWrite(::syscall(SYS_write, fd, data, size));
            errno = Faults().plan.failErrno;
            return -1;
        }
    }
    return ::syscall(SYS_write, fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (const fs::path* path = Tracked(fd)) {
        if (PlannedWriteFailure(*path, "pwrite", size)) {
            if (size > 0)
                return ShortWrite(::syscall(SYS_pwrite64, fd, data, size, offset));
            errno = Faults().plan.failErrno;
            return -1;
        }
    }
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

int fsync(int fd) {
    if (const fs::path* path = Tracked(fd))
        Step(FileStep::Flush, "fsync", *path);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
    if (const fs::path* path = Tracked(fd))
        Step(FileStep::Flush, "fdatasync", *path);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

int ftruncate(int fd, off_t size) noexcept {
    if (const fs::path* path = Tracked(fd))
        Step(FileStep::Truncate, "ftruncate", *path);
    return static_cast<int>(::syscall(SYS_ftruncate, fd, size));
}

int rename(const char* from, const char* to) noexcept {
    if (Inside(from) || Inside(to))
        Step(FileStep::Rename, "rename", Normal(from), Normal(to));
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int unlink(const char* path) noexcept {
    if (Inside(path))
        Step(FileStep::Remove, "unlink", Normal(path));
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int fchmod(int fd, mode_t mode) noexcept {
    if (const fs::path* path = Tracked(fd))
        Step(FileStep::Chmod, "fchmod", *path);
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

int chmod(const char* path, mode_t mode) noexcept {
    if (Inside(path))
        Step(FileStep::Chmod, "chmod", Normal(path));
    return static_cast<int>(::syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags) noexcept {
    if (dirfd == AT_FDCWD && Inside(path))
        Step(FileStep::Chmod, "fchmodat", Normal(path));
    static const auto next = Next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return next(dirfd, path, mode, flags);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    if (const fs::path* path = Tracked(fd))
        Step(FileStep::Chown, "fchown", *path);
    return static_cast<int>(::syscall(SYS_fchown, fd, owner, group));
}

} // extern "C"
