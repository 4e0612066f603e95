// The lock-free hand-over of samples from the audio thread: the reader
// never sees a block half written, blocks only move forward, and a short
// block keeps the rest of the one before.
#include "engine/audio/SampleHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(SampleHandOver, ShortBlocksAndStridesTakeTheLeftChannel)
{
    CSampleHandOver handOver;
    EXPECT_EQ(handOver.Read(), CSampleHandOver::Block{});

    // Interleaved stereo: left n, right -n.
    std::vector<float> stereo(2 * 64);
    for (size_t n = 0; n < 64; ++n) {
        stereo[2 * n] = static_cast<float>(n + 1);
        stereo[2 * n + 1] = -static_cast<float>(n + 1);
    }
    handOver.Write(stereo.data(), 64, 2);
    CSampleHandOver::Block block = handOver.Read();
    for (size_t n = 0; n < 64; ++n)
        EXPECT_EQ(block[n], static_cast<float>(n + 1)) << n;

    // Ten frames: the rest are those of the block before. More than 64
    // frames: only 64 are taken.
    const std::vector<float> ten(20, 100.0f);
    handOver.Write(ten.data(), 10, 2);
    block = handOver.Read();
    for (size_t n = 0; n < 64; ++n)
        EXPECT_EQ(block[n], n < 10 ? 100.0f : static_cast<float>(n + 1)) << n;
    const std::vector<float> many(2 * 200, 7.0f);
    handOver.Write(many.data(), 200, 2);
    CSampleHandOver::Block sevens;
    sevens.fill(7.0f);
    EXPECT_EQ(handOver.Read(), sevens);
    // No input: the newest block stays.
    handOver.Write(nullptr, 64, 2);
    EXPECT_EQ(handOver.Read()[63], 7.0f);
    EXPECT_EQ(handOver.GetWritten(), 4u);
}

// The writer fills every block with its own number; a block the reader
// copies must be one number throughout and never older than the last.
TEST(SampleHandOver, AReaderRacingTheWriterSeesWholeBlocksInOrder)
{
    CSampleHandOver handOver;
    constexpr int kBlocks = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<float> block(64);
        for (int k = 1; k <= kBlocks; ++k) {
            std::fill(block.begin(), block.end(), static_cast<float>(k));
            handOver.Write(block.data(), 64, 1);
        }
        done = true;
    });
    float last = 0.0f;
    long torn = 0;
    long backwards = 0;
    long reads = 0;
    while (!done.load() || reads < 10) {
        const CSampleHandOver::Block block = handOver.Read();
        ++reads;
        for (float sample : block)
            if (sample != block[0])
                ++torn;
        if (block[0] < last)
            ++backwards;
        last = block[0];
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(handOver.GetWritten(), static_cast<uint64_t>(kBlocks));
    EXPECT_LE(handOver.GetPublished(), handOver.GetWritten());
    EXPECT_GT(handOver.GetPublished(), 0u);
    // With the reader idle, the next block is handed over at once.
    const std::vector<float> next(64, -1.0f);
    handOver.Write(next.data(), 64, 1);
    EXPECT_EQ(handOver.Read()[0], -1.0f);
}

} // namespace
