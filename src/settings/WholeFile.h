#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace korvel {

// Reading and replacing a small file as a whole.

// How a change of a file ended: true when it is done, else the reason it was refused, so that a
// caller can tell a full disk from a protected file.
struct FileResult {
    std::error_code error;

    explicit operator bool() const { return !error; }
};

// The program's own reasons for refusing a file, as error codes of their own category, so that a
// caller can name them (the system's reasons come as generic or system error codes).
enum class FileRefusal {
    // The file is larger than any file of its kind (a settings file: kMaxWholeFileSize).
    TooLarge = 1,
    // The account's settings folder, or the file in it, is another account's...
    FolderOfAnotherUser,
    FileOfAnotherUser,
    // ...or others than its owner may write it.
    FolderWritableByOthers,
    FileWritableByOthers,
};
std::error_code make_error_code(FileRefusal refusal);

// Whose file a settings file may be. The account's own settings (the per-user location) must be
// the user's, in a folder of the user's, and writable by nobody else, as ssh and gpg demand of
// theirs: another account that made the folder first (a shared XDG_CONFIG_HOME) could otherwise
// point the file at any file of the user's. A portable copy's file beside the program is the
// user's choice of folder and is taken as it is.
enum class FileOwnership { Any, UsersOwn };

// The most a settings file can hold: a real one holds a few hundred bytes, and a larger one is
// not read into memory at all.
inline constexpr std::uintmax_t kMaxWholeFileSize = std::uintmax_t{4} << 20;

// The bytes of a file no larger than `limit`, read through one descriptor that is opened without
// waiting (a FIFO does not block it) and looked at before anything is read; or why not:
// no_such_file_or_directory when nothing is there, operation_not_permitted for something that is
// not a plain file (a folder, a FIFO, a device), FileRefusal::TooLarge beyond the limit (before
// anything is read), FileRefusal's ownership reasons for UsersOwn, else the system's reason.
struct FileBytes {
    std::string bytes;
    std::error_code error;
};
FileBytes readFileBytes(const std::filesystem::path& path, std::uintmax_t limit,
                        FileOwnership ownership = FileOwnership::Any);

// The file's bytes; an empty text when no file is there; nothing when something is there that
// cannot be read as a settings file (a folder, a FIFO, a file without read access, one larger
// than kMaxWholeFileSize, for UsersOwn one that is not the user's own, a read error).
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         FileOwnership ownership = FileOwnership::Any);

// The temporary file a replace of this file writes first: beside it, named "<name>.<process
// id>.tmp", so two running copies of the program never write into each other's temporary file
// and a later save recognises one that a killed save left behind.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

// The new content of a file from its old content (empty when there is no file); nothing refuses
// the change and leaves the file alone.
using FileChange = std::function<std::optional<std::string>(const std::string& old)>;

// Reads the file once, computes its new content and puts it in place in one step, flushed to the
// disk before it returns. A failure (the change refused, the bytes not written) carries its
// reason; the old content is then unchanged. The system's reason where it gave one; else, for
// the program's own refusals: something there that is not a plain file, operation_not_permitted;
// a write-protected file, permission_denied;
// new content that the change refuses, invalid_argument; an in-place rewrite that could be torn,
// operation_not_supported. What a save guarantees:
//
// - Whatever is checked of the file is checked on the descriptor that is then read (and, for a
//   rewrite in place, written, after its device and inode are compared with those read), so
//   nothing renamed into the file's place in between is written. A file larger than
//   kMaxWholeFileSize is refused (FileRefusal::TooLarge) and left as it is. With UsersOwn the
//   account's settings folder is held open and must be the user's, and the file too
//   (FileRefusal's ownership reasons).
// - A file that is a symbolic link is written through the link; the link stays. On POSIX a
//   dangling link gets its target created; Windows refuses it. On POSIX a link is followed only
//   where the kernel would follow it (file_calls::FollowLinks); another is refused. The
//   replaced file keeps its mode, and its owner and group where the process may set them
//   (POSIX), or its attributes and access rights (Windows). A file without write permission is
//   left alone, as Windows does.
// - The new content goes to TemporaryPathFor(file), is flushed, and replaces the file in one step
//   (a rename; ReplaceFileW on Windows); the folder is flushed after. A kill or a full disk at
//   any point leaves the old content or the new one. Left-over temporary files of earlier saves
//   are removed first.
// - Running copies of the program read, change and replace the file one after the other (a
//   lock on the folder, POSIX), so each save starts from the file the previous one left.
// - When the folder refuses the temporary file but the file may be written, or on Windows when
//   another program's open handle stops the replace, the file is rewritten in place, and only
//   where that is as safe: the growth is written first (so a full disk stops it before the
//   content is touched), a shorter content is padded with line breaks before the file is cut,
//   and the changed part must lie in one block that the system writes whole or not at all
//   (file_calls::WholeWriteBlock). Otherwise the save is refused.
FileResult updateWholeFile(const std::filesystem::path& requested, const FileChange& change,
                           FileOwnership ownership = FileOwnership::Any);

// UpdateWholeFile with content that does not depend on the old one.
FileResult replaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace korvel

template <> struct std::is_error_code_enum<korvel::FileRefusal> : std::true_type {};
