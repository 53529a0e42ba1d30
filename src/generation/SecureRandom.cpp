#include "generation/SecureRandom.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace korvel {

namespace {

// Big enough that the cipher runs at full speed and a refill is rare, small enough to stay in
// the first-level cache while the draws read it.
constexpr std::size_t kBufferSize = std::size_t{16} * 1024;

} // namespace

SecureRandom::SecureRandom() : buffer_(kBufferSize) {
    if (sodium_init() < 0)
        throw std::runtime_error("The cryptographic library could not be started");
}

SecureRandom::~SecureRandom() {
    sodium_memzero(key_.data(), key_.size());
    sodium_memzero(buffer_.data(), buffer_.size());
}

void SecureRandom::Reseed() {
    randombytes_buf(key_.data(), key_.size());
    keyed_ = true;
    nonce_ = 0;
    sodium_memzero(buffer_.data(), buffer_.size());
    used_ = 0;
    filled_ = 0;
}

std::size_t SecureRandom::Refill(std::span<std::uint8_t> buffer) {
    if (!keyed_) { // drawn before the first Reseed: never run the cipher on the all-zero key
        randombytes_buf(key_.data(), key_.size());
        keyed_ = true;
    }
    // One key, a fresh nonce per stretch: the stretches never overlap.
    std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES> nonce{};
    for (std::size_t i = 0; i < nonce.size(); ++i)
        nonce[i] = static_cast<unsigned char>(nonce_ >> (8 * i));
    ++nonce_;
    crypto_stream_chacha20(buffer.data(), buffer.size(), nonce.data(), key_.data());
    return buffer.size();
}

void SecureRandom::RefillBuffer() {
    filled_ = std::min(Refill(buffer_), buffer_.size());
    used_ = 0;
    if (filled_ == 0)
        throw std::logic_error("SecureRandom::Refill gave no bytes");
}

std::uint8_t SecureRandom::NextByte() {
    if (used_ == filled_)
        RefillBuffer();
    return buffer_[used_++];
}

std::uint32_t SecureRandom::NextWord() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(NextByte()) << (8 * i);
    return word;
}

// One byte scaled by multiplication; the low byte of the product tells whether the byte falls
// in the 256 mod n values that would make some results likelier, and then it is redrawn.
std::uint32_t SecureRandom::DrawSmall(std::uint32_t n) {
    const std::uint32_t threshold = 256 % n;
    for (;;) {
        const std::uint32_t m = NextByte() * n;
        if ((m & 0xFF) >= threshold)
            return m >> 8;
    }
}

std::uint32_t SecureRandom::Draw(std::uint32_t n) {
    if (n == 0)
        return 0;
    if (n <= 256)
        return DrawSmall(n);
    // Lemire's method: 2^32 mod n of the products' low halves are rejected.
    std::uint64_t m = static_cast<std::uint64_t>(NextWord()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextWord()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// The same draws as Draw(pool.size()) one by one, but over the buffer in a tight loop: this is
// where a 100 MB batch spends its time.
void SecureRandom::DrawCharacters(std::string_view pool, std::span<char> out) {
    if (pool.size() > 256 || out.empty()) {
        RandomSource::DrawCharacters(pool, out);
        return;
    }
    if (pool.empty())
        throw std::invalid_argument("DrawCharacters: the character pool is empty");
    const auto n = static_cast<std::uint32_t>(pool.size());
    const std::uint32_t threshold = 256 % n;
    const char* const chars = pool.data();
    char* const dest = out.data();
    const std::size_t count = out.size();
    std::size_t done = 0;
    while (done < count) {
        if (used_ == filled_)
            RefillBuffer();
        const std::uint8_t* const bytes = buffer_.data();
        std::size_t at = used_;
        const std::size_t end = filled_;
        while (at < end && done < count) {
            const std::uint32_t m = bytes[at++] * n;
            // Written either way, kept only when accepted: no branch to mispredict.
            dest[done] = chars[m >> 8];
            done += (m & 0xFF) >= threshold ? 1 : 0;
        }
        used_ = at;
    }
}

} // namespace korvel
