#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace korvel {

// Whether a batch fits the memory the program may still take, decided before anything is
// replaced: once the output area has begun to take a batch in, a failed allocation inside Qt
// cannot be undone (it crashes, or leaves the area half emptied).

// What showing a batch of `lines` passwords of `characters` each costs at its peak, in bytes:
// the text in the core (1 byte a character), the display text (2), the text area's document
// (2, with its blocks) and what the area builds on the way, measured at 5.6 to 6.3 bytes a
// character and about 160 bytes a line (tests/ui/mainwindow/BatchMemoryProbe.cpp prints it), with
// a quarter more for safety and as much again, up to 32 MB, for the window to go on working.
std::uint64_t batchBytesNeeded(std::int32_t lines, std::int32_t characters);

// What the process may still take, in bytes: the least of what its address-space limit
// (RLIMIT_AS) leaves, the memory the system has available (MemAvailable and free swap) and what
// its control group's limit leaves; nothing when none of them can be told.
std::optional<std::uint64_t> memoryLeftToTake();

// The message for a batch that does not fit, in the program's words; the sizes when known.
QString batchTooLargeText(std::optional<std::uint64_t> needed = std::nullopt,
                          std::optional<std::uint64_t> left = std::nullopt);

} // namespace korvel
