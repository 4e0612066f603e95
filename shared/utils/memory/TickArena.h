#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// The memory of the objects an engine tick walks: a show's fixtures, their
// sub-fixtures, units and attribute stacks. They are taken one after the
// other from blocks of 2 MiB, aligned to their size and offered to the
// kernel as huge pages, so that the objects built for one fixture lie
// together in the order they were made and the whole rig's tick touches a
// handful of pages instead of thousands strewn over the heap: between two
// ticks the caches and the address translations have gone cold, and every
// page and line a tick reaches for is a wait.
//
// A released block goes on a list of its size and is handed out again to
// the next request of that size; blocks never go back to the heap while the
// arena lives, so the arena holds what the largest show needed at once.
// Requests above kLargest go to the heap directly, and so does everything
// in a build with AddressSanitizer, which then sees each object on its own.
//
// Thread-safe. Every block must be released to the arena it came from,
// with the size and alignment it was asked for with.
class CTickArena
{
public:
    static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
    static constexpr std::size_t kLargest = std::size_t{16} << 10;

    CTickArena() = default;
    ~CTickArena();
    CTickArena(const CTickArena&) = delete;
    CTickArena& operator=(const CTickArena&) = delete;

    // The arena of the program's engine objects; it lives as long as the
    // program.
    static CTickArena& Shared();

    // At least the size, aligned to the alignment (a power of two). Throws
    // std::bad_alloc when the heap has no room.
    void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t));
    // A block from Allocate with the same size and alignment; null does nothing.
    void Release(void* block, std::size_t size, std::size_t alignment = alignof(std::max_align_t)) noexcept;

    // Blocks of kBlockBytes taken from the heap.
    std::size_t GetBlockCount() const;
    // Bytes handed out and not released yet, as rounded (the heap's share
    // not counted).
    std::size_t GetTakenBytes() const;

private:
    // What a released block holds until it is handed out again.
    struct SFree
    {
        SFree* next;
    };
    static constexpr std::size_t kGrain = 16;
    static std::size_t Rounded(std::size_t size, std::size_t alignment);
    void* Carve(std::size_t size, std::size_t alignment);
    // The list of released blocks of a rounded size and alignment.
    SFree*& FreeList(std::size_t rounded, std::size_t alignment);

    mutable std::mutex m_mutex;
    std::vector<void*> m_blocks;
    // The rest of the newest block.
    char* m_next = nullptr;
    char* m_end = nullptr;
    // Released blocks by rounded size, a list per kGrain; those asked for
    // with a larger alignment by size and alignment.
    std::vector<SFree*> m_free = std::vector<SFree*>(kLargest / kGrain + 1, nullptr);
    std::map<std::pair<std::size_t, std::size_t>, SFree*> m_freeAligned;
    std::size_t m_taken = 0;
};

// A base that gives a class's objects, and those of the classes derived from
// it, their memory from the shared tick arena. It adds nothing to an object.
class CTickArenaObject
{
public:
    static void* operator new(std::size_t size) { return CTickArena::Shared().Allocate(size); }
    static void* operator new(std::size_t size, std::align_val_t alignment)
    {
        return CTickArena::Shared().Allocate(size, static_cast<std::size_t>(alignment));
    }
    static void operator delete(void* block, std::size_t size) noexcept { CTickArena::Shared().Release(block, size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept
    {
        CTickArena::Shared().Release(block, size, static_cast<std::size_t>(alignment));
    }
};
