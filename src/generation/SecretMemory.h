#pragma once

#include <cstddef>

namespace korvel {

// The passwords live in the memory of the process that makes them; these keep them there and
// keep them from lingering.

// Turns off core dumps of the whole process, so that a crash cannot write the passwords on
// screen, or those of an earlier batch still in freed memory, into a file. Called first thing
// by both programs. On Linux the process is made not dumpable (no core whatever the size limit
// or core_pattern, pipes to a crash collector included, and other processes of the user may
// not read its memory) and the core size limit is set to 0 as well; on Windows a crash ends the
// process before Windows Error Reporting can take a dump of it.
void disableCoreDumps();

// Overwrites memory that held passwords before it is given back, in a way the compiler may not
// leave out as a store to memory that is never read again.
void wipeSecret(void* data, std::size_t size);

// Keeps the pages that hold `size` bytes at `data` in memory, out of the swap file, while they
// hold passwords. Done only where no privilege is needed (within RLIMIT_MEMLOCK, also for a
// process that could lock more; on Windows within the working set the process may lock); where
// the system refuses, the pages stay as they were and nothing is reported: the passwords are
// still wiped, only not kept from swap.
void lockSecret(void* data, std::size_t size);

// Wipes the bytes, as WipeSecret does, and releases the lock LockSecret took on their pages
// (on all of each page: locks of other data sharing a page are not counted).
void unlockSecret(void* data, std::size_t size);

} // namespace korvel
