#pragma once
#include <cstddef>
#include <mutex>

// Hands out blocks of one size carved from slabs of many, so that a
// structure of hundreds of thousands of small objects takes a few hundred
// blocks from the heap and gives back a few hundred when it goes. Freed one
// by one, such a structure leaves the heap a long list of small free
// blocks that a later request, perhaps in the middle of a frame, has to
// sort through first. A slab goes back to the heap once none of its blocks
// is taken, unless it is the pool's last. A request larger than the block
// size goes to the heap directly, and its release finds its way back
// there.
//
// Thread-safe. Every block ever handed out must be released before the
// pool is destroyed; a pool serving a class's allocations therefore lives
// as long as the program.
class CSlabPool
{
public:
    // Blocks of at least the size; slabs of the given number of blocks (at
    // least one).
    CSlabPool(std::size_t blockSize, std::size_t blocksPerSlab);
    ~CSlabPool();
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;

    // A block of at least the size, aligned for any type. Throws
    // std::bad_alloc when the heap has no room.
    void* Allocate(std::size_t size);
    // A block from Allocate of any pool; null does nothing.
    static void Release(void* block);

    std::size_t GetSlabCount() const;
    // Blocks handed out from slabs and not released yet.
    std::size_t GetTakenCount() const;

private:
    struct SSlab;
    SSlab* NewSlab();
    void Unlink(SSlab* slab);
    void PushPartial(SSlab* slab);
    void ReleaseInSlab(SSlab* slab, void* cell);

    std::size_t m_blockSize;
    std::size_t m_cellSize;
    std::size_t m_blocksPerSlab;
    mutable std::mutex m_mutex;
    // Slabs with a free block, the one last given a block back first.
    SSlab* m_partial = nullptr;
    std::size_t m_slabs = 0;
    std::size_t m_taken = 0;
};
