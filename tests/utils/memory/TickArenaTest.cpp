#include "utils/memory/TickArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::uintptr_t Address(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}

// As the arena decides: a sanitizing build takes every object from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassesToHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kPassesToHeap = true;
#else
constexpr bool kPassesToHeap = false;
#endif
#else
constexpr bool kPassesToHeap = false;
#endif

struct SRequest
{
    std::size_t size;
    std::size_t alignment;
};

// Sizes and alignments the engine's objects ask for, odd sizes among them.
const SRequest kRequests[] = {
    {1536, 16}, {888, 16}, {240, 16}, {320, 64}, {1, 16}, {24, 8}, {100, 32}, {4096, 4096}, {320, 16}, {0, 16},
};

} // namespace

// Every block is aligned as asked, none overlaps another, each holds its
// contents until released, and the whole comes back.
TEST(TickArena, BlocksAreAlignedDistinctAndHoldTheirContents)
{
    CTickArena arena;
    std::vector<std::pair<unsigned char*, SRequest>> blocks;
    for (int round = 0; round < 50; ++round)
        for (const SRequest& request : kRequests) {
            auto* block = static_cast<unsigned char*>(arena.Allocate(request.size, request.alignment));
            ASSERT_EQ(Address(block) % request.alignment, 0u) << request.size << " at " << request.alignment;
            std::memset(block, static_cast<int>(blocks.size() % 251), request.size);
            blocks.emplace_back(block, request);
        }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const auto& [block, request] : blocks)
        spans.emplace_back(Address(block), Address(block) + std::max<std::size_t>(request.size, 1));
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "block " << i << " overlaps the one before";
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < blocks[i].second.size; ++k)
            ASSERT_EQ(blocks[i].first[k], static_cast<unsigned char>(i % 251)) << "block " << i;
    for (const auto& [block, request] : blocks)
        arena.Release(block, request.size, request.alignment);
    EXPECT_EQ(arena.GetTakenBytes(), 0u);
}

// The objects made for one fixture follow each other in memory, in the
// order they were made, from the start of a block aligned to its size.
TEST(TickArena, BlocksFollowEachOtherInTheOrderAskedFor)
{
    if (kPassesToHeap)
        GTEST_SKIP() << "AddressSanitizer sees every object on its own";
    CTickArena arena;
    const std::size_t sizes[] = {1632, 888, 240, 320, 320, 1536, 888, 240};
    std::vector<void*> blocks;
    for (std::size_t size : sizes)
        blocks.push_back(arena.Allocate(size));
    EXPECT_EQ(Address(blocks[0]) % CTickArena::kBlockBytes, 0u);
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(Address(blocks[i]), Address(blocks[i - 1]) + (sizes[i - 1] + 15) / 16 * 16) << "block " << i;
    EXPECT_EQ(arena.GetBlockCount(), 1u);
    // A block full, the next one starts a new block.
    std::vector<void*> more;
    while (arena.GetBlockCount() == 1)
        more.push_back(arena.Allocate(CTickArena::kLargest));
    EXPECT_EQ(Address(more.back()) % CTickArena::kBlockBytes, 0u);
    for (size_t i = 0; i < blocks.size(); ++i)
        arena.Release(blocks[i], sizes[i]);
    for (void* block : more)
        arena.Release(block, CTickArena::kLargest);
    EXPECT_EQ(arena.GetTakenBytes(), 0u);
}

// A show taken down in any order and built again, over and over, is built
// in the room of the old one: the arena does not grow.
TEST(TickArena, ReleasedBlocksServeTheNextRequestsOfTheirSize)
{
    if (kPassesToHeap)
        GTEST_SKIP() << "AddressSanitizer sees every object on its own";
    CTickArena arena;
    std::mt19937 shuffle(97);
    std::size_t blocksAfterFirst = 0;
    std::set<void*> firstShow;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::pair<void*, SRequest>> show;
        for (int fixture = 0; fixture < 600; ++fixture)
            for (const SRequest& request : kRequests)
                show.emplace_back(arena.Allocate(request.size, request.alignment), request);
        for (const auto& [block, request] : show)
            ASSERT_EQ(Address(block) % request.alignment, 0u);
        if (round == 0) {
            blocksAfterFirst = arena.GetBlockCount();
            for (const auto& entry : show)
                firstShow.insert(entry.first);
        } else {
            EXPECT_EQ(arena.GetBlockCount(), blocksAfterFirst) << "round " << round;
            for (const auto& entry : show)
                ASSERT_TRUE(firstShow.count(entry.first)) << "round " << round << " took new room";
        }
        std::shuffle(show.begin(), show.end(), shuffle);
        for (const auto& [block, request] : show)
            arena.Release(block, request.size, request.alignment);
        EXPECT_EQ(arena.GetTakenBytes(), 0u);
    }
}

// Above the largest size, and for an alignment beyond a block, the heap
// serves the request and takes the block back.
TEST(TickArena, LargeRequestsGoToTheHeap)
{
    CTickArena arena;
    void* large = arena.Allocate(CTickArena::kLargest + 1);
    void* wide = arena.Allocate(64, CTickArena::kBlockBytes * 2);
    EXPECT_EQ(Address(wide) % (CTickArena::kBlockBytes * 2), 0u);
    std::memset(large, 1, CTickArena::kLargest + 1);
    EXPECT_EQ(arena.GetBlockCount(), 0u);
    EXPECT_EQ(arena.GetTakenBytes(), 0u);
    arena.Release(large, CTickArena::kLargest + 1);
    arena.Release(wide, 64, CTickArena::kBlockBytes * 2);
    arena.Release(nullptr, 64);
}

// Several threads patching at once never get the same room.
TEST(TickArena, ThreadsAllocatingAtOnceGetRoomsOfTheirOwn)
{
    CTickArena arena;
    constexpr int kThreads = 4;
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&arena, &taken, t] {
            for (int i = 0; i < 2000; ++i) {
                auto* block = static_cast<unsigned char*>(arena.Allocate(240));
                std::memset(block, t, 240);
                taken[static_cast<size_t>(t)].push_back(block);
                if (i % 3 == 0) {
                    arena.Release(taken[static_cast<size_t>(t)].front(), 240);
                    taken[static_cast<size_t>(t)].erase(taken[static_cast<size_t>(t)].begin());
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<void*> all;
    for (int t = 0; t < kThreads; ++t)
        for (void* block : taken[static_cast<size_t>(t)]) {
            EXPECT_TRUE(all.insert(block).second);
            EXPECT_EQ(*static_cast<unsigned char*>(block), static_cast<unsigned char>(t));
        }
    for (void* block : all)
        arena.Release(block, 240);
    EXPECT_EQ(arena.GetTakenBytes(), 0u);
}
