#include "utils/system/FreedMemory.h"

// Any library header defines __GLIBC__ when the C library is glibc's.
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReturnFreedMemoryOfThisThread()
{
#if defined(__GLIBC__)
    // Gathers every arena's freed pieces, giving back the whole pages
    // between them; what lies at the end of an arena stays.
    malloc_trim(0);
    // A block of this size, too big to be kept aside and too small to be
    // mapped on its own, shrinks this thread's arena to what is in use once
    // freed.
    constexpr std::size_t kBlock = 80 * 1024;
    void* volatile block = std::malloc(kBlock);
    std::free(block);
#endif
}

void ReturnPagesWithin(void* begin, std::size_t size)
{
#if defined(__linux__)
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!begin || pageSize <= 0)
        return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t to = from + size;
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = to / page * page;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)size;
#endif
}
