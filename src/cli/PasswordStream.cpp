#include "cli/PasswordStream.h"

#include "cli/Utf8Text.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>

namespace korvel {

PasswordStream::PasswordStream(std::string_view pool, const GroupMinimums& minimums,
                               const StreamShape& shape)
    : pool_(pool), minimums_(minimums), shape_(shape) {
    if (pool_.empty())
        throw std::invalid_argument("PasswordStream: the character pool is empty");
    if (shape_.encoding == OutputEncoding::Utf8) {
        transcode_ = std::any_of(pool_.begin(), pool_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        for (std::size_t b = 0; b < 256; ++b) {
            const std::string unit = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
            std::copy(unit.begin(), unit.end(), utf8_[b].bytes.begin());
            utf8_[b].size = static_cast<std::uint8_t>(unit.size());
        }
    }
}

PasswordStream::~PasswordStream() {
    sodium_memzero(raw_.data(), raw_.size());
    sodium_memzero(encoded_.data(), encoded_.size());
}

std::size_t PasswordStream::Transcode(std::size_t rawBytes) {
    char* out = encoded_.data();
    for (std::size_t i = 0; i < rawBytes; ++i) {
        const Utf8Unit& unit = utf8_[static_cast<unsigned char>(raw_[i])];
        // All four bytes every time, one branch less; the buffer has room behind its end.
        std::memcpy(out, unit.bytes.data(), unit.bytes.size());
        out += unit.size;
    }
    return static_cast<std::size_t>(out - encoded_.data());
}

WriteResult PasswordStream::Run(RandomSource& source, OutputSink& sink) {
    const std::string_view lineEnd =
        shape_.crlf ? std::string_view("\r\n") : std::string_view("\n");
    const std::size_t length = shape_.length;
    const std::size_t lineBytes = length + lineEnd.size();
    const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / lineBytes);
    raw_.assign(perBlock * lineBytes, '\0');
    if (transcode_)
        encoded_.assign(raw_.size() * 3 + 4, '\0'); // a character takes at most three bytes
    const bool checked = minimums_.Any();

    source.Reseed();
    std::uint64_t left = shape_.count;
    while (left > 0) {
        const std::size_t lines = static_cast<std::size_t>(std::min<std::uint64_t>(left, perBlock));
        char* at = raw_.data();
        for (std::size_t line = 0; line < lines; ++line) {
            const std::span<char> password(at, length);
            do {
                source.DrawCharacters(pool_, password);
            } while (checked && !minimums_.MetBy(std::string_view(at, length)));
            at += length;
            std::memcpy(at, lineEnd.data(), lineEnd.size());
            at += lineEnd.size();
        }
        const std::size_t rawBytes = lines * lineBytes;
        const WriteResult result =
            transcode_ ? sink.Write(std::string_view(encoded_.data(), Transcode(rawBytes)))
                       : sink.Write(std::string_view(raw_.data(), rawBytes));
        if (result.kind != WriteResult::Kind::Written)
            return result;
        left -= lines;
    }
    return {};
}

} // namespace korvel
