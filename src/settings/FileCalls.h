#pragma once

// The few file calls that differ between POSIX and Windows, on plain file descriptors, for
// WholeFile.cpp only. FileCallsPosix.cpp and FileCallsWindows.cpp each define all of them; the
// logic of a safe replacement stays in WholeFile.cpp and is the same on both.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace korvel::file_calls {

int ProcessId();

// Why the file call that just failed failed, as the system told it (errno; on Windows the last
// error, else errno); an input/output error when the system told nothing.
std::error_code LastError();

// The file a path names once every symbolic link on the way is followed, so that a save writes
// the linked file and keeps the link. Nothing when the path cannot be followed to a file that
// may be written or created: a loop of links, on POSIX a link the kernel would not follow for
// this user (another user's link in a sticky folder everyone may write, as fs.protected_symlinks
// has it), on Windows a link to nothing. LastError() then tells why.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path);

// What a replacement needs to know of the file it replaces.
struct FileFacts {
    bool exists = false;
    bool regular = false;
    std::uintmax_t size = 0;
    unsigned mode = 0; // permission bits, with set-user-id, set-group-id and sticky
    long long owner = -1;
    long long group = -1;
    unsigned long attributes = 0; // Windows: hidden, system, not content indexed...
    // Why something that is there could not be looked at (a path through a plain file, a folder
    // without access); empty when it could.
    std::error_code unreadable;
};
FileFacts FactsOf(const std::filesystem::path& path);

// False for a file without write permission: replacing it would work on both systems, but
// write-protecting the settings file is meant to refuse the save, as Windows' profile service
// refuses it. Another program merely having the file open is no write protection.
bool MayWrite(const std::filesystem::path& path);

// A new file that must not exist yet. On POSIX a private file is readable by its owner only until
// KeepFileFacts gives it the mode of the file it replaces; otherwise it gets the usual mode of
// a new file. On Windows it gets the folder's inherited access rights either way. -1 when it
// cannot be created.
int CreateNew(const std::filesystem::path& path, bool privateFile);
// An existing file for reading and writing; -1 when it cannot be opened.
int OpenForUpdate(const std::filesystem::path& path);

// The size of the open file; nothing when it cannot be told.
std::optional<std::uintmax_t> SizeOf(int fd);
bool ReadAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out);
bool WriteAt(int fd, std::uintmax_t offset, std::string_view bytes);
bool FlushToDisk(int fd);
bool CutAt(int fd, std::uintmax_t size);
bool CloseFile(int fd);

// Gives the open file what it must keep of `like`, on the descriptor, never by name, so no other
// file can receive it. POSIX: the owner and group where the process may set them, and the mode;
// false only when the mode cannot be set. Windows: the attributes (MoveOver keeps the access
// rights).
bool KeepFileFacts(int fd, const FileFacts& like);

enum class MoveResult {
    moved,
    // The old file is still in place, untouched, but cannot be replaced while another program
    // has it open (or the replace is denied where writing is not): a rewrite in place may work.
    blocked,
    failed,
};
// Puts `from` in place of `to` in one step. An existing `to` keeps its identity where the system
// can do that: on Windows its attributes, access rights, creation time and streams.
MoveResult MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes the folder's entries (a rename) durable.
void FlushFolder(const std::filesystem::path& folder);
bool RemoveFile(const std::filesystem::path& path);

// The largest write, inside one aligned block of this size, that a killed process performs
// whole or not at all; 0 when the platform promises none. The in-place rewrite relies on it.
std::size_t WholeWriteBlock();

// Held while the settings in one folder are read, changed and replaced, so that running copies
// of the program save one after the other. Waits a few seconds at most for another copy;
// Held() is false when the lock could not be had (or the platform has none).
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Removes a temporary file that an earlier save left behind. With the folder lock held every
// such file is stale, since a live save holds the lock while its file exists; without it only
// the file of this process is. Windows refuses to delete a file that is still open, which keeps
// a live save's file safe there either way.
void RemoveLeftOver(const std::filesystem::path& temporary, bool folderLocked, bool ownProcess);

} // namespace korvel::file_calls
