// What bounds korvel-cli: the ChaCha20 key stream behind every batch, written 64 KiB at a time to
// standard output with nothing else done. bench_cli starts it as it starts korvel-cli.
//
//   bench_keystream BYTES

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    if (argc != 2 || sodium_init() < 0)
        return 2;
    std::uint64_t left = std::strtoull(argv[1], nullptr, 10);
    std::array<unsigned char, crypto_stream_chacha20_KEYBYTES> key{};
    randombytes_buf(key.data(), key.size());
    std::vector<unsigned char> block(std::size_t{64} * 1024);
    std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES> nonce{};
    for (std::uint64_t stretch = 0; left > 0; ++stretch) {
        for (std::size_t i = 0; i < nonce.size(); ++i)
            nonce[i] = static_cast<unsigned char>(stretch >> (8 * i));
        const auto size = static_cast<std::size_t>(left < block.size() ? left : block.size());
        crypto_stream_chacha20(block.data(), size, nonce.data(), key.data());
        for (std::size_t done = 0; done < size;) {
#if defined(_WIN32)
            const int wrote = _write(1, block.data() + done, static_cast<unsigned>(size - done));
#else
            const ssize_t wrote = write(1, block.data() + done, size - done);
#endif
            if (wrote <= 0)
                return 1;
            done += static_cast<std::size_t>(wrote);
        }
        left -= size;
    }
    return 0;
}
