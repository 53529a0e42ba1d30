#pragma once

#include "generation/CharacterSelection.h"
#include "generation/SecureRandom.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvel::test {

// The secure source drawing from the ChaCha20 key stream of one fixed key, whatever Reseed
// does: the same bytes on every run and on every selection path. The stream comes in stretches
// of the given size; a short one ends the source's buffer inside a vector.
class FixedKeyRandom : public SecureRandom {
public:
    explicit FixedKeyRandom(SelectionPath path, std::size_t stretch = std::size_t{16} * 1024)
        : SecureRandom(path), stretch_(stretch) {}

protected:
    std::size_t refill(std::span<std::uint8_t> buffer) override {
        static constexpr std::array<unsigned char, crypto_stream_chacha20_KEYBYTES> kKey = {
            0x4b, 0x6f, 0x72, 0x76, 0x65, 0x6c, 0x20, 0x74, 0x65, 0x73, 0x74,
            0x20, 0x6b, 0x65, 0x79, 0x21, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
            0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
        std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES> nonce{};
        for (std::size_t i = 0; i < nonce.size(); ++i)
            nonce[i] = static_cast<unsigned char>(stretches_ >> (8 * i));
        ++stretches_;
        const std::size_t size = std::min(stretch_, buffer.size());
        crypto_stream_chacha20(buffer.data(), size, nonce.data(), kKey.data());
        return size;
    }

private:
    std::size_t stretch_;
    std::uint64_t stretches_ = 0;
};

} // namespace korvel::test
