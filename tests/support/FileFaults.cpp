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

// Everything the interposed calls share between arm and disarm; one instance serves the whole
// process.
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

// A function-local static, built on its first use, so a file call made before other statics are
// set up still finds it.
State& faults() {
    static State state;
    return state;
}

// Both names end in '/', so the folder itself counts as inside, while "/tmp/ab" does not match the
// folder "/tmp/a/". Always false while disarmed or for a null path.
bool inside(const char* path) {
    State& s = faults();
    if (!s.armed || path == nullptr)
        return false;
    std::string name = fs::absolute(fs::path(path)).lexically_normal().string();
    if (!name.ends_with('/'))
        name += '/';
    return name.starts_with(s.folder);
}

// Only descriptors that noteOpen recorded while armed, and that are not yet closed, are followed.
const fs::path* tracked(int fd) {
    State& s = faults();
    if (!s.armed)
        return nullptr;
    const auto it = s.descriptors.find(fd);
    return it == s.descriptors.end() ? nullptr : &it->second;
}

// Counts a step; kills the process when it is the one planned.
void step(FileStep step, const char* what, const fs::path& path, const fs::path& to = {}) {
    // The step is logged before the kill, so the log ends with the step that was never carried
    // out. SIGKILL cannot be caught, so no cleanup of the code under test runs. Because steps
    // start at 1, a plan of 0 never matches.
    State& s = faults();
    s.log.push_back({step, what, path, to});
    if (++s.steps == s.plan.killBeforeStep)
        ::syscall(SYS_kill, ::syscall(SYS_getpid), SIGKILL);
}

fs::path normal(const char* path) {
    return fs::absolute(fs::path(path)).lexically_normal();
}

// A reused descriptor number overwrites the old name; opens keeps counting per name across every
// open.
void noteOpen(int fd, const char* path, int flags) {
    // A descriptor of the name alone (O_PATH) reads and writes nothing.
    if (fd < 0 || (flags & O_PATH) != 0 || !inside(path))
        return;
    State& s = faults();
    const fs::path name = normal(path);
    s.descriptors[fd] = name;
    ++s.opens[name];
}

// The planned change before an open of its file, once.
void seam(const char* path, int flags) {
    State& s = faults();
    if (!s.seam || (flags & O_PATH) != 0 || !inside(path) || normal(path) != s.seamPath)
        return;
    const std::function<void()> change = std::move(s.seam);
    s.seam = nullptr;
    change();
}

// A write inside the folder: counted, and failed as planned.
bool plannedWriteFailure(const fs::path& path, const char* what, std::size_t& size) {
    // Every tracked write is a step and so may be the one that kills. Writes are numbered
    // separately: with failWrite = 3 and failAfterBytes = 100, a 4096-byte third write is cut to
    // 100 bytes.
    State& s = faults();
    step(FileStep::Write, what, path);
    if (++s.writes != s.plan.failWrite)
        return false;
    size = std::min(size, s.plan.failAfterBytes);
    return true;
}

// The short part of a failing write went to the disk; the caller's next write meets the error.
ssize_t shortWrite(long written) {
    State& s = faults();
    s.plan.failWrite = s.writes + 1;
    s.plan.failAfterBytes = 0;
    return static_cast<ssize_t>(written);
}

// RTLD_NEXT finds the definition that comes after this one, the C library's own.
template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Replaces the whole state, so the log, counters, open counts and any pending seam from before are
// dropped.
void armFileFaults(const FaultPlan& plan) {
    State& s = faults();
    s = State{};
    s.plan = plan;
    s.folder = fs::absolute(plan.folder).lexically_normal().string();
    if (!s.folder.ends_with('/'))
        s.folder += '/';
    s.armed = true;
}

// Only the flag changes, so the log and open counts stay readable after the faults end.
void disarmFileFaults() {
    faults().armed = false;
}

const std::vector<FileCallRecord>& fileCallLog() {
    return faults().log;
}

// Stored even while disarmed, but seam() checks inside(), which refuses everything until armed.
void beforeNextOpenOf(const fs::path& path, std::function<void()> change) {
    State& s = faults();
    s.seamPath = fs::absolute(path).lexically_normal();
    s.seam = std::move(change);
}

int opensOf(const fs::path& path) {
    const auto& opens = faults().opens;
    const auto it = opens.find(fs::absolute(path).lexically_normal());
    return it == opens.end() ? 0 : it->second;
}

// A rename reads, for example, "rename settings.tmp -> settings.ini".
std::string stepName(const FileCallRecord& record) {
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

// The mode argument exists only when O_CREAT or O_TMPFILE is set, so the variadic part is read
// only then. The seam runs first, then the create step, so a kill there leaves no file behind. The
// open itself goes straight to the kernel through openat.
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    seam(path, flags);
    if ((flags & O_CREAT) && inside(path))
        step(FileStep::Create, "create", normal(path));
    const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    if (fd < 0)
        return -1;
    noteOpen(fd, path, flags);
    return fd;
}

// The open flags are not derived from the mode string, so 0 is passed; the seam and the open count
// apply to reads and writes alike, and no create step is logged.
FILE* fopen(const char* path, const char* mode) {
    static const auto kNext = next<FILE* (*)(const char*, const char*)>("fopen");
    seam(path, 0);
    FILE* file = kNext(path, mode);
    if (file)
        noteOpen(::fileno(file), path, 0);
    return file;
}

FILE* fopen64(const char* path, const char* mode) {
    static const auto kNext = next<FILE* (*)(const char*, const char*)>("fopen64");
    seam(path, 0);
    FILE* file = kNext(path, mode);
    if (file)
        noteOpen(::fileno(file), path, 0);
    return file;
}

// Forgetting the descriptor keeps a later file that reuses the number from being taken for this
// one.
int close(int fd) {
    if (faults().armed)
        faults().descriptors.erase(fd);
    return static_cast<int>(::syscall(SYS_close, fd));
}

// size may come back shrunk. A nonzero remainder is written for real; a zero one fails at once
// with the planned errno.
ssize_t write(int fd, const void* data, size_t size) {
    if (const fs::path* path = tracked(fd)) {
        if (plannedWriteFailure(*path, "write", size)) {
            if (size > 0)
                return shortWrite(::syscall(SYS_write, fd, data, size));
            errno = faults().plan.failErrno;
            return -1;
        }
    }
    return ::syscall(SYS_write, fd, data, size);
}

// Follows write exactly, with the offset passed through.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (const fs::path* path = tracked(fd)) {
        if (plannedWriteFailure(*path, "pwrite", size)) {
            if (size > 0)
                return shortWrite(::syscall(SYS_pwrite64, fd, data, size, offset));
            errno = faults().plan.failErrno;
            return -1;
        }
    }
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

int fsync(int fd) {
    if (const fs::path* path = tracked(fd))
        step(FileStep::Flush, "fsync", *path);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
    if (const fs::path* path = tracked(fd))
        step(FileStep::Flush, "fdatasync", *path);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

// Logs a truncation of a tracked descriptor as its own step; the length is not checked.
int ftruncate(int fd, off_t size) noexcept {
    if (const fs::path* path = tracked(fd))
        step(FileStep::Truncate, "ftruncate", *path);
    return static_cast<int>(::syscall(SYS_ftruncate, fd, size));
}

// Logged when either name is inside, which covers moves into and out of the folder.
int rename(const char* from, const char* to) noexcept {
    if (inside(from) || inside(to))
        step(FileStep::Rename, "rename", normal(from), normal(to));
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int unlink(const char* path) noexcept {
    if (inside(path))
        step(FileStep::Remove, "unlink", normal(path));
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int fchmod(int fd, mode_t mode) noexcept {
    if (const fs::path* path = tracked(fd))
        step(FileStep::Chmod, "fchmod", *path);
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

int chmod(const char* path, mode_t mode) noexcept {
    if (inside(path))
        step(FileStep::Chmod, "chmod", normal(path));
    return static_cast<int>(::syscall(SYS_fchmodat, AT_FDCWD, path, mode));
}

// Only paths relative to the working folder are checked; a path relative to another directory
// descriptor is passed on unlogged.
int fchmodat(int dirfd, const char* path, mode_t mode, int flags) noexcept {
    if (dirfd == AT_FDCWD && inside(path))
        step(FileStep::Chmod, "fchmodat", normal(path));
    static const auto kNext = next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return kNext(dirfd, path, mode, flags);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    if (const fs::path* path = tracked(fd))
        step(FileStep::Chown, "fchown", *path);
    return static_cast<int>(::syscall(SYS_fchown, fd, owner, group));
}

} // extern "C"
