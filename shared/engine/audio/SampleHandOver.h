#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Hands the newest block of 64 samples from the audio thread to the engine
// thread without a lock and without ever making the audio thread wait. Two
// buffers: the front holds the newest complete block, the writer fills the
// back and makes it the front when the reader is not copying. While the
// reader copies, the writer still fills the back but leaves the front as it
// is, so the reader never sees a block half written; that block is simply
// not handed over, and the next one is.
//
// One writer thread (Write) and one reader thread (Read).
class CSampleHandOver
{
public:
    static constexpr std::size_t kSamples = 64;
    using Block = std::array<float, kSamples>;

    CSampleHandOver();

    // Writer: the first `count` samples (at most 64) of the newest block;
    // the samples beyond them keep the values of the block before.
    // `stride` is the distance between two samples (2 for the left channel
    // of interleaved stereo).
    void Write(const float* samples, std::size_t count, std::size_t stride);
    // Reader: a copy of the newest complete block (all 0 before the first).
    Block Read();

    // Blocks written and blocks handed over to the front, for tests.
    std::uint64_t GetWritten() const { return m_written.load(std::memory_order_relaxed); }
    std::uint64_t GetPublished() const { return m_published.load(std::memory_order_relaxed); }

private:
    // Bit 0: which buffer is the front; bit 1: the reader is copying it.
    static constexpr std::uint32_t kFront = 1;
    static constexpr std::uint32_t kReading = 2;

    std::array<Block, 2> m_buffers{};
    std::atomic<std::uint32_t> m_state{0};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_published{0};
};
