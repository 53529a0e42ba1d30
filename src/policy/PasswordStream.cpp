/*
 * Writes a batch of passwords to a sink in blocks of whole lines. The constructor maps each pool
 * position to its output bytes. When the output is UTF-8 and the pool is not all ASCII, it also
 * keeps each code-page byte's UTF-8 form, so passwords checked against minimums are drawn as
 * code-page bytes and encoded afterwards. run sizes one reusable block, reseeds once, then fills
 * and writes blocks until the count is done or a write fails.
 */
#include "policy/PasswordStream.h"

#include "text/Utf8Text.h"

#include <sodium.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace korvel {

namespace {

bool ascii(std::string_view pool) {
    return std::all_of(pool.begin(), pool.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string utf8Of(char byte) {
    return cp1251ToUtf8(std::string_view(&byte, 1));
}

CharacterTable tableFor(std::string_view pool, OutputEncoding encoding) {
    if (pool.empty())
        throw std::invalid_argument("PasswordStream: the character pool is empty");
    // An ASCII pool is already valid UTF-8, so only a non-ASCII pool needs each byte converted.
    if (encoding == OutputEncoding::Utf8 && !ascii(pool))
        return CharacterTable(pool, utf8Of);
    return CharacterTable(pool);
}

} // namespace

PasswordStream::PasswordStream(std::string_view pool, const GroupMinimums& minimums,
                               const StreamShape& shape)
    : pool_(pool), minimums_(minimums), shape_(shape), table_(tableFor(pool, shape.encoding)) {
    // Only true for UTF-8 output with a non-ASCII pool; otherwise utf8_ stays empty and passwords
    // are written raw.
    if (table_.maxBytes() > 1) {
        std::string everyByte(256, '\0');
        for (std::size_t b = 0; b < everyByte.size(); ++b)
            everyByte[b] = static_cast<char>(b);
        utf8_.emplace(everyByte, utf8Of);
    }
}

PasswordStream::~PasswordStream() {
    sodium_memzero(block_.data(), block_.size());
    sodium_memzero(password_.data(), password_.size());
}

char* PasswordStream::drawMeetingMinimums(RandomSource& source, char* at) {
    const std::size_t length = shape_.length;
    // The minimums' check reads code-page bytes, so with conversion the draw goes to scratch
    // first; without it, straight into the block.
    char* const password = utf8_ ? password_.data() : at;
    do {
        source.drawCharacters(pool_, std::span<char>(password, length));
    } while (!minimums_.metBy(std::string_view(password, length)));
    if (!utf8_)
        return at + length;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(password[i]);
        at = std::copy_n(utf8_->unit(byte), utf8_->length(byte), at);
    }
    return at;
}

WriteResult PasswordStream::run(RandomSource& source, OutputSink& sink) {
    const std::string_view lineEnd =
        shape_.crlf ? std::string_view("\r\n") : std::string_view("\n");
    const std::size_t length = shape_.length;
    // Lines per block as the code page counts them; a line of UTF-8 takes up to MaxBytes() a
    // character.
    const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / (length + lineEnd.size()));
    const std::size_t passwordRoom = length * table_.maxBytes();
    // Sized for the widest encoding, so no line can overrun the block.
    block_.assign(perBlock * (passwordRoom + lineEnd.size()), '\0');
    const bool checked = minimums_.any();
    if (checked && utf8_)
        password_.assign(length, '\0');

    source.reseed();
    std::uint64_t left = shape_.count;
    while (left > 0) {
        // The last block may hold fewer lines than perBlock.
        const std::size_t lines = static_cast<std::size_t>(std::min<std::uint64_t>(left, perBlock));
        char* at = block_.data();
        for (std::size_t line = 0; line < lines; ++line) {
            if (checked)
                at = drawMeetingMinimums(source, at);
            else
                at += source.drawEncoded(table_, length, std::span<char>(at, passwordRoom));
            at = std::copy(lineEnd.begin(), lineEnd.end(), at);
        }
        const WriteResult result = sink.write(
            std::string_view(block_.data(), static_cast<std::size_t>(at - block_.data())));
        // A failed write ends the batch with the sink's own result; its lines are not retried.
        if (result.kind != WriteResult::Kind::Written)
            return result;
        left -= lines;
    }
    return {};
}

} // namespace korvel
