#include "settings/WholeFile.h"

#include "settings/FileCalls.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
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
std::error_code RewriteInPlace(const fs::path& path, const std::string& old,
                               const std::string& next) {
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

    const int fd = calls::OpenForUpdate(path);
    if (fd < 0)
        return calls::LastError();
    // The file must still hold what the new content was made from.
    std::string current;
    if (calls::SizeOf(fd) != before || !calls::ReadAt(fd, 0, before, current) || current != old) {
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
        return facts.exists ? RewriteInPlace(path, old, next) : refused;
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
        return moved == calls::MoveResult::blocked ? RewriteInPlace(path, old, next) : reason;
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

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return std::string();
    if (!fs::is_regular_file(status))
        return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content;
    if (const auto size = fs::file_size(path, ec); !ec)
        content.reserve(static_cast<std::size_t>(size));
    std::string buffer(std::size_t{1} << 16, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;
    return content;
}

FileResult UpdateWholeFile(const fs::path& requested, const FileChange& change) {
    // A settings file that is a link is written through it, as the profile service does,
    // instead of the link being replaced by a plain file.
    const std::optional<fs::path> resolved = calls::FollowLinks(requested);
    if (!resolved)
        return {calls::LastError()};
    const fs::path& path = *resolved;

    const calls::FolderLock lock(path.parent_path());
    RemoveLeftOvers(path, lock.Held());

    const calls::FileFacts facts = calls::FactsOf(path);
    if (facts.exists && !facts.regular)
        return {facts.unreadable ? facts.unreadable
                                 : std::make_error_code(std::errc::operation_not_permitted)};
    if (facts.exists && !calls::MayWrite(path))
        return {std::make_error_code(std::errc::permission_denied)};
    // An existing file that cannot be read cannot be rewritten without losing what it holds.
    const std::optional<std::string> old = facts.exists ? ReadWholeFile(path) : std::string();
    if (!old)
        return {std::make_error_code(std::errc::permission_denied)};
    const std::optional<std::string> next = change(*old);
    if (!next)
        return {std::make_error_code(std::errc::invalid_argument)};
    return {ReplaceThroughTemporary(path, facts, *old, *next)};
}

FileResult ReplaceWholeFile(const fs::path& path, std::string_view bytes) {
    return UpdateWholeFile(path, [bytes](const std::string&) { return std::string(bytes); });
}

} // namespace korvel
