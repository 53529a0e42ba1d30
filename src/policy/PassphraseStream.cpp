/*
 * Writes a batch of passphrases through one buffer, sized once per run to hold a 64 KiB block plus
 * the longest possible line. Each word comes from one uniform draw. Whole lines go to the sink
 * once the block reaches kBlockBytes, or after the last line. The destructor wipes the buffer.
 */
#include "policy/PassphraseStream.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvel {

PassphraseStream::PassphraseStream(std::vector<std::string> words, std::string separator,
                                   const PassphraseShape& shape)
    : words_(std::move(words)), separator_(std::move(separator)), shape_(shape) {
    // run passes the word count to draw as a 32-bit bound, so a larger list could not be reached
    // in full.
    if (words_.size() < 2 || words_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("PassphraseStream: from 2 to 2^32 - 1 words");
}

PassphraseStream::~PassphraseStream() {
    sodium_memzero(block_.data(), block_.size());
}

WriteResult PassphraseStream::run(RandomSource& source, OutputSink& sink) {
    const std::string_view lineEnd =
        shape_.crlf ? std::string_view("\r\n") : std::string_view("\n");
    std::size_t longestWord = 0;
    for (const std::string& word : words_)
        longestWord = std::max(longestWord, word.size());
    // Before a line starts, used is below kBlockBytes, so one line never overruns. Example: 4
    // words, longest 8 bytes, a 1-byte separator and "\n" give 4 * 9 + 1 = 37.
    const std::size_t longestLine =
        shape_.words * (longestWord + separator_.size()) + lineEnd.size();
    block_.assign(kBlockBytes + longestLine, '\0');

    const auto n = static_cast<std::uint32_t>(words_.size());
    source.reseed();
    std::size_t used = 0;
    const auto append = [&](std::string_view bytes) {
        std::memcpy(block_.data() + used, bytes.data(), bytes.size());
        used += bytes.size();
    };
    for (std::uint64_t line = 0; line < shape_.count; ++line) {
        for (std::uint32_t w = 0; w < shape_.words; ++w) {
            if (w > 0)
                append(separator_);
            append(words_[source.draw(n)]);
        }
        append(lineEnd);
        // On a failed or closed write the later lines are never drawn. A count of 0 still reseeds
        // but writes nothing.
        if (used >= kBlockBytes || line + 1 == shape_.count) {
            const WriteResult result = sink.write(std::string_view(block_.data(), used));
            if (result.kind != WriteResult::Kind::Written)
                return result;
            used = 0;
        }
    }
    return {};
}

} // namespace korvel
