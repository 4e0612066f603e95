#include "engine/audio/SampleHandOver.h"

#include <algorithm>

CSampleHandOver::CSampleHandOver() = default;

void CSampleHandOver::Write(const float* samples, std::size_t count, std::size_t stride)
{
    // Only this thread moves the front, so front and back stay put here.
    const std::uint32_t state = m_state.load(std::memory_order_acquire);
    const std::uint32_t front = state & kFront;
    Block& back = m_buffers[front ^ 1u];
    const Block& newest = m_buffers[front];
    const std::size_t taken = samples ? std::min(count, kSamples) : 0;
    for (std::size_t i = 0; i < kSamples; ++i)
        back[i] = i < taken ? samples[i * stride] : newest[i];
    m_written.fetch_add(1, std::memory_order_relaxed);

    std::uint32_t expected = state & kFront;
    // The swap succeeds only while the reader is not copying; a failed try
    // with the reader busy leaves the block unpublished.
    if (m_state.compare_exchange_strong(expected, front ^ 1u, std::memory_order_acq_rel,
                                        std::memory_order_acquire))
        m_published.fetch_add(1, std::memory_order_relaxed);
}

CSampleHandOver::Block CSampleHandOver::Read()
{
    const std::uint32_t state = m_state.fetch_or(kReading, std::memory_order_acq_rel);
    const Block copy = m_buffers[state & kFront];
    m_state.fetch_and(~kReading, std::memory_order_release);
    return copy;
}
