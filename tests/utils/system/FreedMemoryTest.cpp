#include "utils/system/FreedMemory.h"

#include "support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// Many blocks the size of a few macros, written to, then all freed but one
// in every 64, which keep the allocator from giving the pages back by itself
// (as it does when what was freed lies at the end of its memory).
struct SFreedBlocks
{
    std::vector<std::unique_ptr<char[]>> kept;

    void AllocateAndFree()
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(40000);
        for (int i = 0; i < 40000; ++i)
            blocks.push_back(std::make_unique<char[]>(1500));
        for (size_t i = 63; i < blocks.size(); i += 64)
            kept.push_back(std::move(blocks[i]));
    }
};

// What a thread frees stays resident for its next allocations until the
// pages are given back: on the thread that gives them back or any other.
TEST(FreedMemory, FreedPagesGoBackWhicheverThreadFreedThem)
{
    struct Case
    {
        const char* name;
        bool threadOfItsOwn;
    };
    const Case cases[] = {
        {"freed on this thread", false},
        {"freed on a thread of its own, which has ended", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ReturnFreedMemory();
        const size_t before = ResidentBytes();
        SFreedBlocks freed;
        if (test.threadOfItsOwn)
            std::thread([&] { freed.AllocateAndFree(); }).join();
        else
            freed.AllocateAndFree();
        const size_t held = ResidentBytes();
        ASSERT_GT(held, before + 40 * kMiB) << "the allocator gave the pages back by itself";
        ReturnFreedMemory();
        EXPECT_LT(ResidentBytes(), before + 10 * kMiB);
    }
}

} // namespace
