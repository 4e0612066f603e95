/*
 * Checks CSlabPool, which hands out blocks of one size from slabs holding a fixed number of them
 * and passes larger requests to the heap. Release is static and gets only the block, so the way
 * back to the pool has to be found from the block itself. The tests follow the pool through its
 * counts of taken blocks and slabs, fill blocks with patterns to reveal overlaps, and expect one
 * slab to remain once everything is released.
 */
#include "utils/memory/SlabPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

} // namespace

TEST(SlabPool, BlocksAreDistinctAlignedAndHoldTheirSizeUntilReleased)
{
    CSlabPool pool(40, 16);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 100; ++i) {
        auto* block = static_cast<unsigned char*>(pool.Allocate(40));
        ASSERT_TRUE(Aligned(block));
        // Each block is filled with its own number, so an overlap shows up below as a changed
        // byte.
        std::memset(block, i, 40);
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int i = 0; i < 100; ++i)
        for (int k = 0; k < 40; ++k)
            ASSERT_EQ(blocks[static_cast<size_t>(i)][k], static_cast<unsigned char>(i)) << "block " << i;
    EXPECT_EQ(pool.GetTakenCount(), 100u);
    // 100 blocks of 16 a slab.
    EXPECT_EQ(pool.GetSlabCount(), 7u);
    for (unsigned char* block : blocks)
        CSlabPool::Release(block);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
}

// Taken down in any order, a structure gives every slab back but the last,
// and the next one is built in the room of the old.
TEST(SlabPool, EmptiedSlabsGoBackToTheHeapWhateverTheOrderOfRelease)
{
    CSlabPool pool(120, 32);
    // A fixed seed repeats the same orders of release on each run.
    std::mt19937 shuffle(81);
    for (int round = 0; round < 3; ++round) {
        std::vector<void*> blocks;
        for (int i = 0; i < 5000; ++i)
            blocks.push_back(pool.Allocate(120));
        // Rounded up: 156 slabs hold only 4992 blocks, so 5000 need 157.
        EXPECT_EQ(pool.GetSlabCount(), (5000u + 31u) / 32u);
        std::shuffle(blocks.begin(), blocks.end(), shuffle);
        // Half released, half taken again: the holes are filled first.
        for (size_t i = 0; i < blocks.size() / 2; ++i)
            CSlabPool::Release(blocks[i]);
        // A request below the block size still takes a whole block, so the slab count must not
        // change.
        for (size_t i = 0; i < blocks.size() / 2; ++i)
            blocks[i] = pool.Allocate(100);
        EXPECT_EQ(pool.GetSlabCount(), (5000u + 31u) / 32u);
        std::shuffle(blocks.begin(), blocks.end(), shuffle);
        for (void* block : blocks)
            CSlabPool::Release(block);
        EXPECT_EQ(pool.GetSlabCount(), 1u) << "round " << round;
        EXPECT_EQ(pool.GetTakenCount(), 0u);
    }
}

TEST(SlabPool, ALargerRequestGoesToTheHeapAndFindsItsWayBack)
{
    CSlabPool pool(32, 8);
    auto* large = static_cast<unsigned char*>(pool.Allocate(4096));
    ASSERT_TRUE(Aligned(large));
    std::memset(large, 0x5a, 4096);
    // A heap block counts neither as taken nor towards a slab.
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(pool.GetSlabCount(), 0u);
    void* small = pool.Allocate(1);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
    CSlabPool::Release(large);
    CSlabPool::Release(small);
    // Releasing null is allowed and changes no count.
    CSlabPool::Release(nullptr);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
}

// Blocks of one pool taken and released on two threads at once, some
// released on the other thread.
TEST(SlabPool, TwoThreadsShareOnePool)
{
    CSlabPool pool(64, 64);
    // Sized beforehand, so the thread only fills existing elements, and they are read after the
    // join.
    std::vector<void*> handed(20000);
    std::thread other([&] {
        for (void*& block : handed) {
            block = pool.Allocate(64);
            std::memset(block, 1, 64);
        }
    });
    std::vector<void*> own;
    for (int i = 0; i < 20000; ++i) {
        own.push_back(pool.Allocate(64));
        std::memset(own.back(), 2, 64);
        // Gives every third block back while the other thread may be allocating.
        if (i % 3 == 0) {
            CSlabPool::Release(own.back());
            own.pop_back();
        }
    }
    other.join();
    // These were allocated on the other thread and are released on this one.
    for (void* block : handed)
        CSlabPool::Release(block);
    for (void* block : own)
        CSlabPool::Release(block);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(pool.GetSlabCount(), 1u);
}
