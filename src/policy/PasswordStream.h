#pragma once

#include "generation/CharacterTable.h"
#include "generation/RandomSource.h"
#include "policy/GroupMinimums.h"
#include "policy/OutputEncoding.h"
#include "policy/OutputSink.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct StreamShape {
    std::uint64_t count = 1;
    std::uint32_t length = 1; // at most kMaxPasswordLength
    bool crlf = false;
    OutputEncoding encoding = OutputEncoding::Utf8;
};

// Writes passwords one per line, each line ended, in blocks of whole lines: memory stays at a
// few blocks whatever the count, and a write never carries part of a password unless the
// output itself fails during it. Each character is written in the output's encoding as it is
// drawn, straight from a table of the pool's byte sequences.
class PasswordStream {
public:
    // A block holds at least this many bytes of passwords and line ends before it is written.
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

    // pool: code-page-1251 bytes, not empty, shorter than 2^32.
    PasswordStream(std::string_view pool, const GroupMinimums& minimums, const StreamShape& shape);
    // The last block's passwords are wiped from memory.
    ~PasswordStream();
    PasswordStream(const PasswordStream&) = delete;
    PasswordStream& operator=(const PasswordStream&) = delete;

    // Reseeds the source once, then draws every password, each character one pool draw, first
    // password first. A password short of a group's minimum is dropped whole and drawn again. Stops
    // at the first write that does not go through.
    WriteResult run(RandomSource& source, OutputSink& sink);

private:
    // A password that meets every minimum, written at `at`; returns its end.
    char* drawMeetingMinimums(RandomSource& source, char* at);

    std::string pool_;
    GroupMinimums minimums_;
    StreamShape shape_;
    CharacterTable table_; // each pool position's bytes in the output
    // UTF-8 with a pool that is not all ASCII: each code-page byte's UTF-8, for the minimums,
    // whose check reads a password's code-page bytes before it writes them.
    std::optional<CharacterTable> utf8_;
    std::vector<char> block_;
    std::vector<char> password_;
};

} // namespace korvel
