#pragma once

// Gives the pages of memory the program has freed back to the system. The
// allocator keeps what a thread frees resident for that thread's next
// allocations; after a big document or model is let go piece by piece, its
// pages would otherwise stay counted against the program until that thread
// allocates as much again.
void ReturnFreedMemory();
