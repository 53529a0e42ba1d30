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

SecureRandom::SecureRandom(SelectionPath path) : path_(path), buffer_(kBufferSize) {
    if (sodium_init() < 0)
        throw std::runtime_error("The cryptographic library could not be started");
    if (!supports(path))
        throw std::invalid_argument("This processor cannot run the chosen selection path");
}

SecureRandom::~SecureRandom() {
    sodium_memzero(key_.data(), key_.size());
    sodium_memzero(buffer_.data(), buffer_.size());
}

void SecureRandom::reseed() {
    randombytes_buf(key_.data(), key_.size());
    keyed_ = true;
    nonce_ = 0;
    sodium_memzero(buffer_.data(), buffer_.size());
    used_ = 0;
    filled_ = 0;
}

std::size_t SecureRandom::refill(std::span<std::uint8_t> buffer) {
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

void SecureRandom::refillBuffer() {
    filled_ = std::min(refill(buffer_), buffer_.size());
    used_ = 0;
    if (filled_ == 0)
        throw std::logic_error("SecureRandom::Refill gave no bytes");
}

std::uint8_t SecureRandom::nextByte() {
    if (used_ == filled_)
        refillBuffer();
    return buffer_[used_++];
}

std::uint32_t SecureRandom::nextWord() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<std::uint32_t>(nextByte()) << (8 * i);
    return word;
}

// One byte scaled by multiplication; the low byte of the product tells whether the byte falls
// in the 256 mod n values that would make some results likelier, and then it is redrawn.
std::uint32_t SecureRandom::drawSmall(std::uint32_t n) {
    const std::uint32_t threshold = 256 % n;
    for (;;) {
        const std::uint32_t m = nextByte() * n;
        if ((m & 0xFF) >= threshold)
            return m >> 8;
    }
}

std::uint32_t SecureRandom::draw(std::uint32_t n) {
    if (n == 0)
        return 0;
    if (n <= 256)
        return drawSmall(n);
    // Lemire's method: 2^32 mod n of the products' low halves are rejected.
    std::uint64_t m = static_cast<std::uint64_t>(nextWord()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(nextWord()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// The same draws as Draw(pool.size()) one by one, but in bulk straight over the buffer: this is
// where a 100 MB batch spends its time.
void SecureRandom::drawCharacters(std::string_view pool, std::span<char> out) {
    if (pool.size() > CharacterTable::kPlaneSize || out.empty()) {
        RandomSource::drawCharacters(pool, out);
        return;
    }
    if (pool.empty())
        throw std::invalid_argument("DrawCharacters: the character pool is empty");
    if (!table_ || tablePool_ != pool) {
        table_.emplace(pool);
        tablePool_ = pool;
    }
    drawEncoded(*table_, out.size(), out);
}

std::size_t SecureRandom::drawEncoded(const CharacterTable& table, std::size_t count,
                                      std::span<char> out) {
    if (table.size() > CharacterTable::kPlaneSize)
        return RandomSource::drawEncoded(table, count, out);
    if (out.size() / table.maxBytes() < count)
        throw std::invalid_argument("DrawEncoded: the output has no room for the characters");
    std::size_t drawn = 0;
    std::size_t written = 0;
    while (drawn < count) {
        if (used_ == filled_)
            refillBuffer();
        const Selection done = selectCharacters(
            path_, table, std::span<const std::uint8_t>(buffer_.data() + used_, filled_ - used_),
            count - drawn, out.subspan(written));
        used_ += done.used;
        drawn += done.drawn;
        written += done.written;
    }
    return written;
}

} // namespace korvel
