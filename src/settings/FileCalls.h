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

int processId();

// Why the file call that just failed failed, as the system told it (errno; on Windows the last
// error, else errno); an input/output error when the system told nothing.
std::error_code lastError();

// The file a path names once every symbolic link on the way is followed, so that a save writes
// the linked file and keeps the link. Nothing when the path cannot be followed to a file that
// may be written or created: a loop of links, on POSIX a link the kernel would not follow for
// this user (another user's link in a sticky folder everyone may write, as fs.protected_symlinks
// has it), on Windows a link to nothing. LastError() then tells why. Each link is looked at and
// read through one descriptor of the link itself (POSIX), so the link whose owner was checked is
// the one whose target is taken.
std::optional<std::filesystem::path> followLinks(const std::filesystem::path& path);

// What a replacement needs to know of the file it replaces, told by the open descriptor (fstat;
// GetFileInformationByHandle on Windows), so that what is checked is what is then read and
// written.
struct FileFacts {
    bool exists = false;
    bool regular = false;
    bool folder = false;
    std::uintmax_t size = 0;
    unsigned mode = 0; // permission bits, with set-user-id, set-group-id and sticky
    long long owner = -1;
    long long group = -1;
    unsigned long attributes = 0; // Windows: hidden, system, not content indexed...
    // Which file it is: device and inode (volume serial number and file index on Windows).
    unsigned long long device = 0;
    unsigned long long index = 0;
};
FileFacts factsOf(int fd);

// Whether two looks at a file saw the same file.
inline bool sameFile(const FileFacts& a, const FileFacts& b) {
    return a.exists && b.exists && a.device == b.device && a.index == b.index;
}

// An existing file, opened for reading only or for reading and writing. Opening never waits (a
// FIFO put in the file's place does not block it) and never takes a terminal. For writing the
// last name is not followed when it is a link (links are followed by FollowLinks, which applies
// the rule for them first), so a link put there after that refuses the open; for reading the
// system follows links as it does for any program. -1 when it cannot be opened, LastError()
// telling why: no_such_file_or_directory when nothing is there, permission_denied when the file
// may not be written (on Windows also the read-only attribute).
int openExisting(const std::filesystem::path& path, bool forWriting);

// Whose a file or folder is, for the account's own settings: its owner must be the user who
// runs the program and nobody else may write it, as ssh and gpg demand of their files.
enum class Ownership { Own, OtherOwner, OthersMayWrite };
Ownership ownershipOf(const FileFacts& facts);

// A folder held open while it is used, so that the folder that was checked is the one its
// files are then reached in, even when someone renames another folder into its place. Path()
// names the folder as held (on Linux through the descriptor, /proc/self/fd/N). Facts() is empty
// (not exists) when the folder could not be opened; LastError() then tells why.
class HeldFolder {
public:
    explicit HeldFolder(const std::filesystem::path& folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    const FileFacts& facts() const { return facts_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::intptr_t handle_ = -1;
    FileFacts facts_;
    std::filesystem::path path_;
};

// A new file that must not exist yet. On POSIX a private file is readable by its owner only until
// KeepFileFacts gives it the mode of the file it replaces; otherwise it gets the usual mode of
// a new file. On Windows it gets the folder's inherited access rights either way. -1 when it
// cannot be created.
int createNew(const std::filesystem::path& path, bool privateFile);

// The size of the open file; nothing when it cannot be told.
std::optional<std::uintmax_t> sizeOf(int fd);
bool readAt(int fd, std::uintmax_t offset, std::size_t size, std::string& out);
// Everything from the start of the file to its end, at most `limit` bytes: nothing when the file
// holds more (it grew since it was looked at) or cannot be read.
std::optional<std::string> readToEnd(int fd, std::uintmax_t limit);
bool writeAt(int fd, std::uintmax_t offset, std::string_view bytes);
bool flushToDisk(int fd);
bool cutAt(int fd, std::uintmax_t size);
bool closeFile(int fd);

// Gives the open file what it must keep of `like`, on the descriptor, never by name, so no other
// file can receive it. POSIX: the owner and group where the process may set them, and the mode;
// false only when the mode cannot be set. Windows: the attributes (MoveOver keeps the access
// rights).
bool keepFileFacts(int fd, const FileFacts& like);

enum class MoveResult {
    Moved,
    // The old file is still in place, untouched, but cannot be replaced while another program
    // has it open (or the replace is denied where writing is not): a rewrite in place may work.
    Blocked,
    Failed,
};
// Puts `from` in place of `to` in one step. An existing `to` keeps its identity where the system
// can do that: on Windows its attributes, access rights, creation time and streams.
MoveResult moveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes the folder's entries (a rename) durable.
void flushFolder(const std::filesystem::path& folder);
bool removeFile(const std::filesystem::path& path);

// The largest write, inside one aligned block of this size, that a killed process performs
// whole or not at all; 0 when the platform promises none. The in-place rewrite relies on it.
std::size_t wholeWriteBlock();

// Held while the settings in one folder are read, changed and replaced, so that running copies
// of the program save one after the other. Waits a few seconds at most for another copy;
// Held() is false when the lock could not be had (or the platform has none).
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Removes a temporary file that an earlier save left behind. With the folder lock held every
// such file is stale, since a live save holds the lock while its file exists; without it only
// the file of this process is. Windows refuses to delete a file that is still open, which keeps
// a live save's file safe there either way.
void removeLeftOver(const std::filesystem::path& temporary, bool folderLocked, bool ownProcess);

} // namespace korvel::file_calls
