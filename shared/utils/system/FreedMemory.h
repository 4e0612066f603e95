#pragma once
#include <cstddef>

// Gives the pages of memory the program has freed back to the system. The
// allocator keeps what a thread frees resident for that thread's next
// allocations; after a big document or model is let go piece by piece, its
// pages would otherwise stay counted against the program until that thread
// allocates as much again.
void ReturnFreedMemory();

// As ReturnFreedMemory, and also the last stretch of the memory the calling
// thread took for its own, which the allocator keeps resident until that
// thread frees a large block there. A thread that built a big document
// which other threads read and let go calls it once the document is gone
// and before it ends: after it ends nothing frees a large block there, and
// the pages would stay counted against the program.
void ReturnFreedMemoryOfThisThread();

// Gives back the whole pages inside [begin, begin + size) of a block the
// program still owns and will not read again: they read as zeros afterwards
// and take memory only once written again. Parts of pages at either end stay.
void ReturnPagesWithin(void* begin, std::size_t size);
