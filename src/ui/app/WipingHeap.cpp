// The window's passwords pass through Qt's strings, documents and layouts, which give their
// blocks back with free() and realloc() and clear nothing, so freed heap kept passwords of earlier
// batches long after the program had wiped its own copies. The program replaces those two
// functions with ones that clear a block before glibc takes it back; glibc lets a program do that
// (libc and every library then call the program's), and allocating stays glibc's own.
//
// Linked into the window's program only, never into a library. Left out where it cannot work:
// without glibc (on Windows each DLL frees through its own runtime, out of the program's reach),
// and under the sanitizers, whose allocator is not glibc's.

#include <cstdlib> // tells __GLIBC__

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define KORVEL_FOREIGN_ALLOCATOR
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVEL_FOREIGN_ALLOCATOR
#endif

#if defined(__GLIBC__) && !defined(KORVEL_FOREIGN_ALLOCATOR)

#include <malloc.h>

#include <cstddef>
#include <cstring> // and glibc's explicit_bzero

// glibc's own entry points, exported for allocators that wrap it.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void __libc_free(void* block) noexcept;
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// glibc keeps a block's size in the word before it, with flag 2 for a block that has a mapping
// of its own. free() unmaps such a block and realloc() moves it with mremap, which leaves no copy
// behind: the kernel clears pages before it hands them out again. Clearing the largest batches'
// blocks (hundreds of MB) would cost time for nothing.
bool hasOwnMapping(void* block) {
    std::size_t header = 0;
    std::memcpy(&header, static_cast<const char*>(block) - sizeof header, sizeof header);
    return (header & 2) != 0;
}

} // namespace

// glibc's headers name the parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void free(void* block) noexcept {
    if (block == nullptr)
        return;
    if (!hasOwnMapping(block))
        ::explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void* realloc(void* block, std::size_t size) noexcept {
    if (block == nullptr)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    if (hasOwnMapping(block))
        return __libc_realloc(block, size);
    const std::size_t had = malloc_usable_size(block);
    if (size <= had) {
        // Shrinking stays in place and frees the tail as a block of its own.
        ::explicit_bzero(static_cast<char*>(block) + size, had - size);
        return __libc_realloc(block, size);
    }
    // Growing may move the block, and glibc would free the old one uncleared: move it here.
    void* moved = __libc_malloc(size);
    if (moved == nullptr)
        return nullptr; // the old block stays, as realloc() leaves it
    std::memcpy(moved, block, had);
    free(block);
    return moved;
}

#endif
