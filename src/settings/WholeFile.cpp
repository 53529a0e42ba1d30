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

bool isDigit(fs::path::value_type c) {
    return c >= '0' && c <= '9';
}

// "<name>.<digits>.tmp": what TemporaryPathFor gives for this file, whichever process made it.
bool isTemporaryOf(const fs::path& candidate, const fs::path& file) {
    const fs::path::string_type name = candidate.filename().native();
    fs::path::string_type prefix = file.filename().native();
    prefix += fs::path::value_type('.');
    const fs::path::string_type suffix = fs::path(".tmp").native();
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       name.end() - static_cast<std::ptrdiff_t>(suffix.size()), isDigit);
}

// Temporary files that killed or failed saves left beside the file. Only plain files (or links)
// of that name are removed; anything else of the name stays and refuses the temporary file.
void removeLeftOvers(const fs::path& file, bool folderLocked) {
    const fs::path own = temporaryPathFor(file).filename();
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::path& candidate = entries->path();
        if (!isTemporaryOf(candidate, file))
            continue;
        std::error_code statusError;
        const auto status = fs::symlink_status(candidate, statusError);
        if (fs::is_regular_file(status) || fs::is_symlink(status))
            calls::removeLeftOver(candidate, folderLocked, candidate.filename() == own);
    }
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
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
        case FileRefusal::TooLarge:
            return "larger than a file of its kind can be";
        case FileRefusal::FolderOfAnotherUser:
            return "the settings folder belongs to another user";
        case FileRefusal::FileOfAnotherUser:
            return "the settings file belongs to another user";
        case FileRefusal::FolderWritableByOthers:
            return "others may write the settings folder";
        case FileRefusal::FileWritableByOthers:
            return "others may write the settings file";
        }
        return "refused";
    }
};

// Why the account's own folder or file may not be used; empty when it may.
std::error_code ownershipFault(const calls::FileFacts& facts, bool folder) {
    switch (calls::ownershipOf(facts)) {
    case calls::Ownership::Own:
        return {};
    case calls::Ownership::OtherOwner:
        return folder ? FileRefusal::FolderOfAnotherUser : FileRefusal::FileOfAnotherUser;
    case calls::Ownership::OthersMayWrite:
        return folder ? FileRefusal::FolderWritableByOthers : FileRefusal::FileWritableByOthers;
    }
    return FileRefusal::FileOfAnotherUser;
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
        if (!held->facts().exists)
            error = calls::lastError();
        else
            error = ownershipFault(held->facts(), true);
    }

    // The file's path through the held folder.
    fs::path reach(const fs::path& file) const {
        return held ? held->path() / file.filename() : file;
    }
};

std::error_code errorOr(int fallback) {
    const std::error_code error = calls::lastError();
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
std::error_code rewriteInPlace(const fs::path& path, const calls::FileFacts& read,
                               const std::string& old, const std::string& next) {
    if (old == next)
        return {};
    const std::size_t before = old.size();
    const std::size_t after = next.size();
    const std::size_t from = commonPrefix(old, next);
    std::size_t to = std::max(before, after);
    if (before == after) {
        while (to > from && old[to - 1] == next[to - 1])
            --to;
    }
    const std::size_t block = calls::wholeWriteBlock();
    if (block == 0 || from / block != (to - 1) / block)
        return std::make_error_code(std::errc::operation_not_supported);

    // Every byte to be written is made before the file is touched.
    const std::string growth(after > before ? after - before : 0, '\n');
    std::string changed = next.substr(from, std::min(to, after) - from);
    changed.append(to > after ? to - after : 0, '\n');
    std::string restore = old.substr(from, std::min(to, before) - from);
    restore.append(to > before ? to - before : 0, '\n');

    const int fd = calls::openExisting(path, true);
    if (fd < 0)
        return calls::lastError();
    // The file must still be the one that was read, and hold what the new content was made
    // from: another file renamed into its place since is not touched.
    std::string current;
    if (!calls::sameFile(calls::factsOf(fd), read) || calls::sizeOf(fd) != before ||
        !calls::readAt(fd, 0, before, current) || current != old) {
        calls::closeFile(fd);
        // Another program changed it under this one: what is there now would be lost.
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    if (!growth.empty() && !calls::writeAt(fd, before, growth)) {
        const std::error_code reason = calls::lastError();
        calls::cutAt(fd, before);
        calls::closeFile(fd);
        return reason;
    }
    if (!calls::writeAt(fd, from, changed) || (after < before && !calls::cutAt(fd, after)) ||
        !calls::flushToDisk(fd)) {
        const std::error_code reason = calls::lastError();
        calls::writeAt(fd, from, restore);
        calls::cutAt(fd, before);
        calls::flushToDisk(fd);
        calls::closeFile(fd);
        return reason;
    }
    // The new content is on the disk: what closing says no longer changes that.
    calls::closeFile(fd);
    return {};
}

// The new content in a temporary file beside the old one, flushed, then moved over it.
std::error_code replaceThroughTemporary(const fs::path& path, const calls::FileFacts& facts,
                                        const std::string& old, const std::string& next) {
    const fs::path temporary = temporaryPathFor(path);
    // On POSIX a file that is replaced lends its owner, group and mode to the new one, which is
    // private until then, so what it holds is never more readable than the old file was. On
    // Windows the new one has the folder's inherited rights until the replace gives it the old
    // file's.
    const int fd = calls::createNew(temporary, facts.exists);
    if (fd < 0) {
        const std::error_code refused = calls::lastError();
        return facts.exists ? rewriteInPlace(path, facts, old, next) : refused;
    }
    std::error_code reason;
    const auto step = [&reason](bool done) {
        if (!done && !reason)
            reason = calls::lastError();
    };
    if (facts.exists)
        step(calls::keepFileFacts(fd, facts));
    if (!reason)
        step(calls::writeAt(fd, 0, next) && calls::flushToDisk(fd));
    step(calls::closeFile(fd));
    const calls::MoveResult moved =
        reason ? calls::MoveResult::Failed : calls::moveOver(temporary, path);
    if (moved != calls::MoveResult::Moved) {
        if (!reason)
            reason = calls::lastError();
        calls::removeFile(temporary);
        // Another program reading the file (a second copy, an indexer, a virus scanner) stops
        // the replace on Windows but not a write, which is how the profile service saves then.
        return moved == calls::MoveResult::Blocked ? rewriteInPlace(path, facts, old, next)
                                                   : reason;
    }
    // The rename lives in the folder's entries; without this a power cut could undo it.
    calls::flushFolder(path.parent_path());
    return {};
}

} // namespace

fs::path temporaryPathFor(const fs::path& path) {
    fs::path temporary = path;
    temporary += "." + std::to_string(calls::processId()) + ".tmp";
    return temporary;
}

std::error_code make_error_code(FileRefusal refusal) {
    static const RefusalCategory kCategory;
    return {static_cast<int>(refusal), kCategory};
}

FileBytes readFileBytes(const fs::path& path, std::uintmax_t limit, FileOwnership ownership) {
    const CheckedFolder folder(path, ownership);
    if (folder.error)
        return {{}, folder.error};
    const int fd = calls::openExisting(folder.reach(path), false);
    if (fd < 0)
        return {{}, calls::lastError()};
    FileBytes result;
    const calls::FileFacts facts = calls::factsOf(fd);
    if (!facts.exists)
        result.error = errorOr(EIO);
    else if (!facts.regular)
        result.error = std::make_error_code(std::errc::operation_not_permitted);
    else if (facts.size > limit)
        result.error = FileRefusal::TooLarge;
    else if (ownership == FileOwnership::UsersOwn)
        result.error = ownershipFault(facts, false);
    if (!result.error) {
        // The size told is what the file held then; it may have grown since.
        if (std::optional<std::string> bytes = calls::readToEnd(fd, limit))
            result.bytes = std::move(*bytes);
        else
            result.error = errno == EFBIG ? make_error_code(FileRefusal::TooLarge) : errorOr(EIO);
    }
    calls::closeFile(fd);
    return result;
}

std::optional<std::string> readWholeFile(const fs::path& path, FileOwnership ownership) {
    FileBytes read = readFileBytes(path, kMaxWholeFileSize, ownership);
    if (read.error == std::errc::no_such_file_or_directory ||
        read.error == std::errc::not_a_directory)
        return std::string();
    if (read.error)
        return std::nullopt;
    return std::move(read.bytes);
}

FileResult updateWholeFile(const fs::path& requested, const FileChange& change,
                           FileOwnership ownership) {
    const CheckedFolder folder(requested, ownership);
    if (folder.error)
        return {folder.error};
    // A settings file that is a link is written through it, as the profile service does,
    // instead of the link being replaced by a plain file.
    const std::optional<fs::path> resolved = calls::followLinks(folder.reach(requested));
    if (!resolved)
        return {calls::lastError()};
    const fs::path& path = *resolved;

    const calls::FolderLock lock(path.parent_path());
    removeLeftOvers(path, lock.held());

    // Everything is known of the file through the one descriptor it is read by. It is opened for
    // writing as well, which asks the system whether it may be written: a write-protected file
    // is refused, as Windows' profile service refuses it, though a rename would replace it.
    calls::FileFacts facts;
    std::string old;
    if (const int fd = calls::openExisting(path, true); fd >= 0) {
        facts = calls::factsOf(fd);
        std::error_code refused;
        if (!facts.exists)
            refused = errorOr(EIO);
        else if (!facts.regular)
            refused = std::make_error_code(std::errc::operation_not_permitted);
        else if (facts.size > kMaxWholeFileSize)
            // Not a settings file anyone made: it is left as it is rather than cut down to one.
            refused = FileRefusal::TooLarge;
        else if (ownership == FileOwnership::UsersOwn)
            refused = ownershipFault(facts, false);
        std::optional<std::string> content;
        if (!refused) {
            content = calls::readToEnd(fd, kMaxWholeFileSize);
            // An existing file that cannot be read cannot be rewritten without losing what it
            // holds.
            if (!content)
                refused = std::make_error_code(std::errc::permission_denied);
        }
        calls::closeFile(fd);
        if (refused)
            return {refused};
        old = std::move(*content);
        facts.size = old.size();
    } else if (const std::error_code error = calls::lastError();
               error != std::errc::no_such_file_or_directory) {
        return {error};
    }
    const std::optional<std::string> next = change(old);
    if (!next)
        return {std::make_error_code(std::errc::invalid_argument)};
    return {replaceThroughTemporary(path, facts, old, *next)};
}

FileResult replaceWholeFile(const fs::path& path, std::string_view bytes) {
    return updateWholeFile(path, [bytes](const std::string&) { return std::string(bytes); });
}

} // namespace korvel
