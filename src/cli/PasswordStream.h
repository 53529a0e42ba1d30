#pragma once

#include "cli/CliRequest.h"
#include "cli/GroupMinimums.h"
#include "cli/OutputSink.h"
#include "generation/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
// output itself fails during it.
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
    // password first. A password short of a group's minimum is dropped whole and drawn again.
    // Stops at the first write that does not go through.
    WriteResult Run(RandomSource& source, OutputSink& sink);

private:
    struct Utf8Unit {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
    };

    std::size_t Transcode(std::size_t rawBytes);

    std::string pool_;
    GroupMinimums minimums_;
    StreamShape shape_;
    bool transcode_ = false; // UTF-8 asked for and some pool character is not ASCII
    std::array<Utf8Unit, 256> utf8_{};
    std::vector<char> raw_;
    std::vector<char> encoded_;
};

} // namespace korvel
