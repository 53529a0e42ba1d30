#pragma once

#include "generation/CharacterTable.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvel {

// How the secure source turns its random bytes into characters of a pool of 1 to 256
// positions. Byte b gives position (b * n) >> 8, unless the low byte of b * n is below 256 mod n:
// those bytes would make some positions likelier than others, so they are skipped. The scalar
// loop takes one byte at a time and is the reference; the vector paths run the same rule over
// 32 or 64 bytes at once and give the same characters from the same bytes, byte for byte.
enum class SelectionPath { Scalar, Avx2, Avx512 };

// Whether this processor and its operating system can run the path. Only x86 processors have
// the vector paths; Scalar runs everywhere.
bool supports(SelectionPath path);
// The fastest path this processor runs: what the program uses.
SelectionPath fastestSelectionPath();
const char* selectionPathName(SelectionPath path);

struct Selection {
    std::size_t used = 0;    // random bytes consumed, the skipped ones included
    std::size_t drawn = 0;   // characters drawn
    std::size_t written = 0; // bytes written to the output
};

// Draws characters from the random bytes until count are drawn or the bytes run out, and writes
// each one's bytes from the table. Stops right after the byte that gave the last character, so
// the bytes after it are left for the next draw. The table must have 1 to 256 positions and out
// room for count * table.MaxBytes() bytes; nothing is written beyond what is returned as written
// but may be within that room. The path must be supported (see Supports).
Selection selectCharacters(SelectionPath path, const CharacterTable& table,
                           std::span<const std::uint8_t> random, std::size_t count,
                           std::span<char> out);

// The paths themselves, for SelectCharacters; the vector ones exist only in x86 builds.
Selection selectCharactersScalar(const CharacterTable& table, std::span<const std::uint8_t> random,
                                 std::size_t count, std::span<char> out);
Selection selectCharactersAvx2(const CharacterTable& table, std::span<const std::uint8_t> random,
                               std::size_t count, std::span<char> out);
Selection selectCharactersAvx512(const CharacterTable& table, std::span<const std::uint8_t> random,
                                 std::size_t count, std::span<char> out);

} // namespace korvel
