#pragma once
#include <cstddef>

// Gives the pages of memory the program has freed back to the system. The
// allocator keeps what a thread frees resident for that thread's next
// allocations; after a big document or model is let go piece by piece, its
// pages would otherwise stay counted against the program until that thread
// allocates as much again.
void ReturnFreedMemory();

// As ReturnFreedMemory, and also what a thread that has ended left freed
// in the allocator's memory of its own: a document parsed on a thread of
// its own and let go elsewhere, say. The allocator keeps the last stretch
// of such memory resident until a thread that takes it over frees a large
// block there, so a short thread of its own does the whole work: the
// caller, an engine tick say, spends only the thread's start, and the
// pages go back a moment later.
void ReturnFreedMemoryOfEndedThreads();

// Gives back the whole pages inside [begin, begin + size) of a block the
// program still owns and will not read again: they read as zeros afterwards
// and take memory only once written again. Parts of pages at either end stay.
void ReturnPagesWithin(void* begin, std::size_t size);
