#include "settings/WholeFile.h"

#include "settings/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

namespace korvel {

namespace fs = std::filesystem;
namespace calls = file_calls;

namespace {

bool IsDigit(fs::path::value_type c) {
    return c >= '0' && c <= '9';
}

// "<name>.<digits>.tmp": what TemporaryPathFor gives for this file, whichever process made it.
bool IsTemporaryOf(const fs::path& candidate, const fs::path& file) {
    const fs::path::string_type name = candidate.filename().native();
    fs::path::string_type prefix = file.filename().native();
    prefix += fs::path::value_type('.');
    const fs::path::string_type suffix = fs::path(".tmp").native();
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - static_cast<std::ptrdiff_t>(suffix.size()), IsDigit);
}

// Temporary files that killed or failed saves left beside the file. Only plain files (or links)
// of that name are removed; anything else of the name stays and refuses the temporary file.
void RemoveLeftOvers(const fs::path& file, bool folderLocked) {
    const fs::path own = TemporaryPathFor(file).filename();
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::path& candidate = entries->path();
        if (!IsTemporaryOf(candidate, file))
            continue;
        std::error_code statusError;
        const auto status = fs::symlink_status(candidate, statusError);
        if (fs::is_regular_file(status) || fs::is_symlink(status))
            calls::RemoveLeftOver(candidate, folderLocked, candidate.filename() == own);
    }
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(
        a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
        b.begin());
    return static_cast<std::size_t>(mismatch.first - a.begin());
}

class RefusalCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "korvel.file"; }
    std::string message(int value) const override {
        switch (static_cast<FileRefusal>(value)) {
        case FileRefusal::too_large:
            return "larger than a file of its kind can be";
        case FileRefusal::folder_of_another_user:
            return "the settings folder belongs to another user";
        case FileRefusal::file_of_another_user:
            return "the settings file belongs to another user";
        case FileRefusal::folder_writable_by_others:
            return "others may write the settings folder";
        case FileRefusal::file_writable_by_others:
            return "others may write the settings file";
        }
        return "refused";
    }
};

// Why the account's own folder or file may not be used; empty when it may.
std::error_code OwnershipFault(const calls::FileFacts& facts, bool folder) {
    switch (calls::OwnershipOf(facts)) {
    case calls::Ownership::Own:
        return {};
    case calls::Ownership::OtherOwner:
        return folder ? FileRefusal::folder_of_another_user : FileRefusal::file_of_another_user;
    case calls::Ownership::OthersMayWrite:
        return folder ? FileRefusal::folder_writable_by_others
                      : FileRefusal::file_writable_by_others;
    }
    return FileRefusal::file_of_another_user;
}

// The account's settings folder, held open and checked: the file is then reached through it.
// Its error is why it may not be used.
struct CheckedFolder {
    std::optional<calls::HeldFolder> held;
    std::error_code error;

    CheckedFolder(const fs::path& file, FileOwnership ownership) {
        if (ownership != FileOwnership::UsersOwn || file.empty())
            return;
        held.emplace(file.parent_path());
        if (!held->Facts().exists)
            error = calls::LastError();
        else
            error = OwnershipFault(held->Facts(), true);
    }

    // The file's path through the held folder.
    fs::path Reach(const fs::path& file) const {
        return held ? held->Path() / file.filename() : file;
    }
};

std::error_code ErrorOr(int fallback) {
    const std::error_code error = calls::LastError();
    return error ? error : std::error_code(fallback, std::generic_category());
}

// For a folder that refuses the temporary file: the file rewritten through its own descriptor,
// so that at no moment does it read differently from both its old and its new content.
//
// 1. When the new content is longer, line breaks are appended first: they read as nothing, and a
//    full disk refuses them before the content is touched (they are cut off again then).
// 2. The changed part is written with one write, inside one block that the system writes whole
//    or not at all; a change that spans more is refused before anything is written.
// 3. A shorter new content is written padded with line breaks up to the old length, and only then
//    is the file cut: killed in between, it reads as the new content.
// 4. A failure after the content was touched writes the old bytes back before it is reported.
std::error_code RewriteInPlace(const fs::path& path, const calls::FileFacts& read,
                               const std::string& old, const std::string& next) {
    if (old == next)
        return {};
    const std::size_t before = old.size();
    const std::size_t after = next.size();
    const std::size_t from = CommonPrefix(old, next);
    std::size_t to = std::max(before, after);
    if (before == after) {
        while (to > from && old[to - 1] == next[to - 1])
            --to;
    }
    const std::size_t block = calls::WholeWriteBlock();
    if (block == 0 || from / block != (to - 1) / block)
        return std::make_error_code(std::errc::operation_not_supported);

    // Every byte to be written is made before the file is touched.
    const std::string growth(after > before ? after - before : 0, '\n');
    std::string changed = next.substr(from, std::min(to, after) - from);
    changed.append(to > after ? to - after : 0, '\n');
    std::string restore = old.substr(from, std::min(to, before) - from);
    restore.append(to > before ? to - before : 0, '\n');

    const int fd = calls::OpenExisting(path, true);
    if (fd < 0)
        return calls::LastError();
    // The file must still be the one that was read, and hold what the new content was made
    // from: another file renamed into its place since is not touched.
    std::string current;
    if (!calls::SameFile(calls::FactsOf(fd), read) || calls::SizeOf(fd) != before ||
        !calls::ReadAt(fd, 0, before, current) || current != old) {
        calls::CloseFile(fd);
        // Another program changed it under this one: what is there now would be lost.
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    if (!growth.empty() && !calls::WriteAt(fd, before, growth)) {
        const std::error_code reason = calls::LastError();
        calls::CutAt(fd, before);
        calls::CloseFile(fd);
        return reason;
    }
    if (!calls::WriteAt(fd, from, changed) || (after < before && !calls::CutAt(fd, after)) ||
        !calls::FlushToDisk(fd)) {
        const std::error_code reason = calls::LastError();
        calls::WriteAt(fd, from, restore);
        calls::CutAt(fd, before);
        calls::FlushToDisk(fd);
        calls::CloseFile(fd);
        return reason;
    }
    // The new content is on the disk: what closing says no longer changes that.
    calls::CloseFile(fd);
    return {};
}

// The new content in a temporary file beside the old one, flushed, then moved over it.
std::error_code ReplaceThroughTemporary(const fs::path& path, const calls::FileFacts& facts,
                                        const std::string& old, const std::string& next) {
    const fs::path temporary = TemporaryPathFor(path);
    // On POSIX a file that is replaced lends its owner, group and mode to the new one, which is
    // private until then, so what it holds is never more readable than the old file was. On
    // Windows the new one has the folder's inherited rights until the replace gives it the old
    // file's.
    const int fd = calls::CreateNew(temporary, facts.exists);
    if (fd < 0) {
        const std::error_code refused = calls::LastError();
        return facts.exists ? RewriteInPlace(path, facts, old, next) : refused;
    }
    std::error_code reason;
    const auto step = [&reason](bool done) {
        if (!done && !reason)
            reason = calls::LastError();
    };
    if (facts.exists)
        step(calls::KeepFileFacts(fd, facts));
    if (!reason)
        step(calls::WriteAt(fd, 0, next) && calls::FlushToDisk(fd));
    step(calls::CloseFile(fd));
    const calls::MoveResult moved =
        reason ? calls::MoveResult::failed : calls::MoveOver(temporary, path);
    if (moved != calls::MoveResult::moved) {
        if (!reason)
            reason = calls::LastError();
        calls::RemoveFile(temporary);
        // Another program reading the file (a second copy, an indexer, a virus scanner) stops
        // the replace on Windows but not a write, which is how the profile service saves then.
        return moved == calls::MoveResult::blocked ? RewriteInPlace(path, facts, old, next)
                                                   : reason;
    }
    // The rename lives in the folder's entries; without this a power cut could undo it.
    calls::FlushFolder(path.parent_path());
    return {};
}

} // namespace

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path temporary = path;
    temporary += "." + std::to_string(calls::ProcessId()) + ".tmp";
    return temporary;
}

std::error_code make_error_code(FileRefusal refusal) {
    static const RefusalCategory category;
    return {static_cast<int>(refusal), category};
}

FileBytes ReadFileBytes(const fs::path& path, std::uintmax_t limit, FileOwnership ownership) {
    const CheckedFolder folder(path, ownership);
    if (folder.error)
        return {{}, folder.error};
    const int fd = calls::OpenExisting(folder.Reach(path), false);
    if (fd < 0)
        return {{}, calls::LastError()};
    FileBytes result;
    const calls::FileFacts facts = calls::FactsOf(fd);
    if (!facts.exists)
        result.error = ErrorOr(EIO);
    else if (!facts.regular)
        result.error = std::make_error_code(std::errc::operation_not_permitted);
    else if (facts.size > limit)
        result.error = FileRefusal::too_large;
    else if (ownership == FileOwnership::UsersOwn)
        result.error = OwnershipFault(facts, false);
    if (!result.error) {
        // The size told is what the file held then; it may have grown since.
        if (std::optional<std::string> bytes = calls::ReadToEnd(fd, limit))
            result.bytes = std::move(*bytes);
        else
            result.error = errno == EFBIG ? make_error_code(FileRefusal::too_large) : ErrorOr(EIO);
    }
    calls::CloseFile(fd);
    return result;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, FileOwnership ownership) {
    FileBytes read = ReadFileBytes(path, kMaxWholeFileSize, ownership);
    if (read.error == std::errc::no_such_file_or_directory ||
        read.error == std::errc::not_a_directory)
        return std::string();
    if (read.error)
        return std::nullopt;
    return std::move(read.bytes);
}

FileResult UpdateWholeFile(const fs::path& requested, const FileChange& change,
                           FileOwnership ownership) {
    const CheckedFolder folder(requested, ownership);
    if (folder.error)
        return {folder.error};
    // A settings file that is a link is written through it, as the profile service does,
    // instead of the link being replaced by a plain file.
    const std::optional<fs::path> resolved = calls::FollowLinks(folder.Reach(requested));
    if (!resolved)
        return {calls::LastError()};
    const fs::path& path = *resolved;

    const calls::FolderLock lock(path.parent_path());
    RemoveLeftOvers(path, lock.Held());

    // Everything is known of the file through the one descriptor it is read by. It is opened for
    // writing as well, which asks the system whether it may be written: a write-protected file
    // is refused, as Windows' profile service refuses it, though a rename would replace it.
    calls::FileFacts facts;
    std::string old;
    if (const int fd = calls::OpenExisting(path, true); fd >= 0) {
        facts = calls::FactsOf(fd);
        std::error_code refused;
        if (!facts.exists)
            refused = ErrorOr(EIO);
        else if (!facts.regular)
            refused = std::make_error_code(std::errc::operation_not_permitted);
        else if (facts.size > kMaxWholeFileSize)
            // Not a settings file anyone made: it is left as it is rather than cut down to one.
            refused = FileRefusal::too_large;
        else if (ownership == FileOwnership::UsersOwn)
            refused = OwnershipFault(facts, false);
        std::optional<std::string> content;
        if (!refused) {
            content = calls::ReadToEnd(fd, kMaxWholeFileSize);
            // An existing file that cannot be read cannot be rewritten without losing what it
            // holds.
            if (!content)
                refused = std::make_error_code(std::errc::permission_denied);
        }
        calls::CloseFile(fd);
        if (refused)
            return {refused};
        old = std::move(*content);
        facts.size = old.size();
    } else if (const std::error_code error = calls::LastError();
               error != std::errc::no_such_file_or_directory) {
        return {error};
    }
    const std::optional<std::string> next = change(old);
    if (!next)
        return {std::make_error_code(std::errc::invalid_argument)};
    return {ReplaceThroughTemporary(path, facts, old, *next)};
}

FileResult ReplaceWholeFile(const fs::path& path, std::string_view bytes) {
    return UpdateWholeFile(path, [bytes](const std::string&) { return std::string(bytes); });
}

} // namespace korvel
