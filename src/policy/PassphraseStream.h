#pragma once

#include "generation/RandomSource.h"
#include "policy/OutputSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

struct PassphraseShape {
    std::uint64_t count = 1;
    std::uint32_t words = 1;
    bool crlf = false;
};

// Writes passphrases one per line, each line ended: every word drawn on its own, uniformly from
// the list, the words joined by the separator. Lines go out in blocks of whole lines, as the
// passwords do.
class PassphraseStream {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

    // words: at least two and fewer than 2^32, each already in the output's encoding, as is
    // the separator.
    PassphraseStream(std::vector<std::string> words, std::string separator,
                     const PassphraseShape& shape);
    // The last block's passphrases are wiped from memory.
    ~PassphraseStream();
    PassphraseStream(const PassphraseStream&) = delete;
    PassphraseStream& operator=(const PassphraseStream&) = delete;

    // Reseeds the source once, then one Draw(number of words) per word, first to last.
    WriteResult run(RandomSource& source, OutputSink& sink);

private:
    std::vector<std::string> words_;
    std::string separator_;
    PassphraseShape shape_;
    std::vector<char> block_; // never grows once sized, so no copy is left behind in freed memory
};

} // namespace korvel
