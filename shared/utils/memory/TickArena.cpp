#include "utils/memory/TickArena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Under a sanitizer every object goes to the heap on its own: the sanitizer
// then sees each one, and the leak checker, which reads the heap but not
// blocks mapped by the program, still finds what the objects point to. The
// arena may be built without the sanitizer into a program that has one (the
// fuzz targets), so the sanitizer's runtime is looked for when it runs.
extern "C" void __asan_init() __attribute__((weak));
extern "C" void __lsan_do_leak_check() __attribute__((weak));

bool PassesToHeap()
{
    static const bool passes = &__asan_init != nullptr || &__lsan_do_leak_check != nullptr;
    return passes;
}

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

// A block of kBlockBytes aligned to its size. On Linux it is mapped on its
// own, away from the heap, so that it neither splits the heap's free room
// nor takes the heap's small pages with it, and offered as a huge page
// (only a hint: without one the block still keeps its objects together).
void* NewBlock()
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const std::size_t span = 2 * CTickArena::kBlockBytes;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + CTickArena::kBlockBytes - 1) / CTickArena::kBlockBytes *
                                   CTickArena::kBlockBytes;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t after = start + span - (aligned + CTickArena::kBlockBytes); after > 0)
        munmap(reinterpret_cast<void*>(aligned + CTickArena::kBlockBytes), after);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, CTickArena::kBlockBytes, MADV_HUGEPAGE);
    return block;
#else
    void* block = std::aligned_alloc(CTickArena::kBlockBytes, CTickArena::kBlockBytes);
    if (!block)
        throw std::bad_alloc();
    return block;
#endif
}

void FreeBlock(void* block)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    munmap(block, CTickArena::kBlockBytes);
#else
    std::free(block);
#endif
}

} // namespace

CTickArena::~CTickArena()
{
    for (void* block : m_blocks)
        FreeBlock(block);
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
    if (PassesToHeap() || rounded > kLargest || alignment > kBlockBytes)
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
        void* fresh = NewBlock();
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
    if (PassesToHeap() || rounded > kLargest || alignment > kBlockBytes) {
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
