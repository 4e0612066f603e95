/*
 * Serves blocks from slabs, each one heap allocation with an SSlab record followed by equal cells
 * of header and block. Allocate takes from the first slab in the m_partial list; a slab leaves the
 * list when full and returns at its next release. The header leads Release from a block to its
 * slab, and the slab to its pool. m_mutex guards the list, the slabs' state and the totals.
 */
#include "utils/memory/SlabPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Each block is preceded by the slab it came from (null for a block taken
// from the heap directly), padded so that the block keeps the heap's
// alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t size)
{
    // With a kHeader of 16, a size of 20 becomes 35 / 16 * 16 = 32.
    return (size + kHeader - 1) / kHeader * kHeader;
}

} // namespace

struct CSlabPool::SSlab
{
    CSlabPool* pool;
    SSlab* previous;
    SSlab* next;
    // Released cells, each holding the next one after its header.
    void* released;
    std::size_t taken;
    // Cells never handed out yet lie from this index on.
    std::size_t fresh;
    // Whether the slab is in the m_partial list. A full slab is in no list and is reached only
    // through its blocks' headers.
    bool listed;

    unsigned char* Cells() { return reinterpret_cast<unsigned char*>(this) + RoundUp(sizeof(SSlab)); }
};

// Rounding a size of at least 1 leaves every block kHeader bytes or more, enough for the link a
// released cell stores in it.
CSlabPool::CSlabPool(std::size_t blockSize, std::size_t blocksPerSlab)
    : m_blockSize(RoundUp(blockSize == 0 ? 1 : blockSize))
    , m_cellSize(kHeader + m_blockSize)
    , m_blocksPerSlab(blocksPerSlab == 0 ? 1 : blocksPerSlab)
{
}

CSlabPool::~CSlabPool()
{
    // Only empty slabs remain when every block went back.
    while (m_partial) {
        SSlab* slab = m_partial;
        // Moves m_partial on to the next slab, which must happen before this one is freed.
        Unlink(slab);
        std::free(slab);
    }
}

CSlabPool::SSlab* CSlabPool::NewSlab()
{
    void* memory = std::malloc(RoundUp(sizeof(SSlab)) + m_blocksPerSlab * m_cellSize);
    if (!memory)
        throw std::bad_alloc();
    auto* slab = new (memory) SSlab{this, nullptr, nullptr, nullptr, 0, 0, false};
    ++m_slabs;
    return slab;
}

void CSlabPool::Unlink(SSlab* slab)
{
    if (!slab->listed)
        return;
    if (slab->previous)
        slab->previous->next = slab->next;
    else
        m_partial = slab->next;
    if (slab->next)
        slab->next->previous = slab->previous;
    slab->previous = nullptr;
    slab->next = nullptr;
    slab->listed = false;
}

void CSlabPool::PushPartial(SSlab* slab)
{
    slab->previous = nullptr;
    slab->next = m_partial;
    if (m_partial)
        m_partial->previous = slab;
    m_partial = slab;
    slab->listed = true;
}

void* CSlabPool::Allocate(std::size_t size)
{
    // Touches nothing shared, so it needs no lock and is not counted in m_taken.
    if (size > m_blockSize) {
        void* memory = std::malloc(kHeader + size);
        if (!memory)
            throw std::bad_alloc();
        *static_cast<SSlab**>(memory) = nullptr;
        return static_cast<unsigned char*>(memory) + kHeader;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    SSlab* slab = m_partial;
    if (!slab) {
        slab = NewSlab();
        PushPartial(slab);
    }
    unsigned char* cell = nullptr;
    // Released cells are reused before fresh ones are cut. Their header still names the slab, so
    // only a fresh cell has it written.
    if (slab->released) {
        cell = static_cast<unsigned char*>(slab->released);
        slab->released = *reinterpret_cast<void**>(cell + kHeader);
    } else {
        cell = slab->Cells() + slab->fresh * m_cellSize;
        ++slab->fresh;
        *reinterpret_cast<SSlab**>(cell) = slab;
    }
    ++slab->taken;
    ++m_taken;
    if (slab->taken == m_blocksPerSlab)
        Unlink(slab);
    return cell + kHeader;
}

void CSlabPool::Release(void* block)
{
    if (!block)
        return;
    unsigned char* cell = static_cast<unsigned char*>(block) - kHeader;
    SSlab* slab = *reinterpret_cast<SSlab**>(cell);
    if (!slab) {
        std::free(cell);
        return;
    }
    slab->pool->ReleaseInSlab(slab, cell);
}

void CSlabPool::ReleaseInSlab(SSlab* slab, void* cell)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *reinterpret_cast<void**>(static_cast<unsigned char*>(cell) + kHeader) = slab->released;
    slab->released = cell;
    --slab->taken;
    --m_taken;
    // The last slab is kept even when empty, so that a single block taken and released in turn
    // does not cost a heap call each time.
    if (slab->taken == 0 && m_slabs > 1) {
        Unlink(slab);
        --m_slabs;
        std::free(slab);
        return;
    }
    // The slab was full until now; at the front of the list it serves the next request.
    if (!slab->listed)
        PushPartial(slab);
}

std::size_t CSlabPool::GetSlabCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slabs;
}

std::size_t CSlabPool::GetTakenCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}
