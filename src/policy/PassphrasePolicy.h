#pragma once

#include "generation/RandomSource.h"
#include "policy/OutputEncoding.h"
#include "policy/OutputSink.h"
#include "policy/PassphraseRefusal.h"
#include "policy/PassphraseStream.h"
#include "policy/WordList.h"

#include <memory>
#include <string_view>
#include <variant>

namespace korvel {

// Passphrases: words of a list joined by a separator. The separator must hold a character that
// no word holds: then every passphrase splits back into its words one way only, so each of the
// K^N word sequences is its own passphrase and the strength is exactly N * log2 K.
class PassphrasePolicy {
public:
    static constexpr std::string_view kDefaultSeparator = "-";

    // separator: UTF-8. The batch, or why it cannot be made.
    static std::variant<PassphrasePolicy, PassphraseRefusal> settle(const WordList& list,
                                                                    std::string_view separator,
                                                                    OutputEncoding encoding,
                                                                    const PassphraseShape& shape);

    // The Shannon entropy of one passphrase, in bits.
    double entropyBits() const { return bits_; }
    // Reseeds the source once and writes every passphrase; stops at the first write that fails.
    WriteResult run(RandomSource& source, OutputSink& sink);

private:
    PassphrasePolicy() = default;

    std::unique_ptr<PassphraseStream> stream_;
    double bits_ = 0;
};

} // namespace korvel
