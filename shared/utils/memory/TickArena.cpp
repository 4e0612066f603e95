#include "utils/memory/TickArena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassToHeap = true;
#else
constexpr bool kPassToHeap = false;
#endif

void* HeapAllocate(std::size_t size, std::size_t alignment)
{
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(size, std::align_val_t(alignment));
    return ::operator new(size);
}

void HeapRelease(void* block, std::size_t alignment) noexcept
{
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(block, std::align_val_t(alignment));
    else
        ::operator delete(block);
}

} // namespace

CTickArena::~CTickArena()
{
    for (void* block : m_blocks)
        std::free(block);
}

CTickArena& CTickArena::Shared()
{
    // Never destroyed: objects in it may be freed by static destructors.
    static auto* arena = new CTickArena();
    return *arena;
}

std::size_t CTickArena::Rounded(std::size_t size, std::size_t alignment)
{
    const std::size_t grain = alignment > kGrain ? alignment : kGrain;
    return (size == 0 ? grain : (size + grain - 1) / grain * grain);
}

void* CTickArena::Allocate(std::size_t size, std::size_t alignment)
{
    const std::size_t rounded = Rounded(size, alignment);
    if (kPassToHeap || rounded > kLargest || alignment > kBlockBytes)
        return HeapAllocate(size, alignment);
    std::lock_guard<std::mutex> lock(m_mutex);
    SFree*& list = FreeList(rounded, alignment);
    if (SFree* free = list) {
        list = free->next;
        m_taken += rounded;
        return free;
    }
    void* block = Carve(rounded, alignment);
    m_taken += rounded;
    return block;
}

CTickArena::SFree*& CTickArena::FreeList(std::size_t rounded, std::size_t alignment)
{
    if (alignment <= kGrain)
        return m_free[rounded / kGrain];
    return m_freeAligned[{rounded, alignment}];
}

void* CTickArena::Carve(std::size_t size, std::size_t alignment)
{
    auto at = reinterpret_cast<std::uintptr_t>(m_next);
    at = (at + alignment - 1) / alignment * alignment;
    if (!m_next || at + size > reinterpret_cast<std::uintptr_t>(m_end)) {
        void* fresh = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!fresh)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only a hint: without huge pages the block still keeps its objects
        // together.
        madvise(fresh, kBlockBytes, MADV_HUGEPAGE);
#endif
        m_blocks.push_back(fresh);
        m_next = static_cast<char*>(fresh);
        m_end = m_next + kBlockBytes;
        at = reinterpret_cast<std::uintptr_t>(m_next);
    }
    m_next = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
}

void CTickArena::Release(void* block, std::size_t size, std::size_t alignment) noexcept
{
    if (!block)
        return;
    const std::size_t rounded = Rounded(size, alignment);
    if (kPassToHeap || rounded > kLargest || alignment > kBlockBytes) {
        HeapRelease(block, alignment);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    SFree*& list = FreeList(rounded, alignment);
    auto* free = static_cast<SFree*>(block);
    free->next = list;
    list = free;
    m_taken -= rounded;
}

std::size_t CTickArena::GetBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.size();
}

std::size_t CTickArena::GetTakenBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}
