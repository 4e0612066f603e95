/*
 * Collects durations in a histogram of equal steps, with a count and two maxima: one over all
 * records, one over those not marked as switched out. Record may run on several threads without a
 * lock, since each field is its own relaxed atomic; a reader may therefore see a record half
 * entered.
 */
#include "utils/system/HoldTimes.h"

#include <algorithm>
#include <cmath>

namespace {

void RaiseTo(std::atomic<std::uint64_t>& longest, std::uint64_t value)
{
    std::uint64_t seen = longest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a value at
    // least as large.
    while (value > seen && !longest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

void CHoldTimes::Record(std::uint64_t nanoseconds, bool switchedOut)
{
    const std::uint64_t stepNanoseconds = static_cast<std::uint64_t>(kStepSeconds * 1e9);
    // The last step also takes everything longer than the range.
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(nanoseconds / stepNanoseconds, kSteps - 1));
    m_steps[step].fetch_add(1, std::memory_order_relaxed);
    m_count.fetch_add(1, std::memory_order_relaxed);
    RaiseTo(m_maxNanoseconds, nanoseconds);
    if (switchedOut)
        m_switched.fetch_add(1, std::memory_order_relaxed);
    else
        RaiseTo(m_maxKeptNanoseconds, nanoseconds);
}

std::uint64_t CHoldTimes::GetCount() const
{
    return m_count.load(std::memory_order_relaxed);
}

double CHoldTimes::GetMaxSeconds() const
{
    return static_cast<double>(m_maxNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

double CHoldTimes::GetMaxKeptSeconds() const
{
    return static_cast<double>(m_maxKeptNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

std::uint64_t CHoldTimes::GetSwitchedCount() const
{
    return m_switched.load(std::memory_order_relaxed);
}

double CHoldTimes::GetQuantileSeconds(double fraction) const
{
    // Summed from the steps rather than read from m_count, so that the total fits the counts
    // walked below.
    std::uint64_t total = 0;
    for (const auto& step : m_steps)
        total += step.load(std::memory_order_relaxed);
    if (total == 0)
        return 0.0;
    // The rank to reach: of 10 records, 0.95 wants ceil(9.5) = 10.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kSteps; ++i) {
        seen += m_steps[i].load(std::memory_order_relaxed);
        // Gives the upper edge of the step, or the maximum for the open-ended last one. Without
        // seen > 0, a fraction of 0 would stop at an empty first step.
        if (seen >= wanted && seen > 0)
            return i + 1 == kSteps ? GetMaxSeconds() : static_cast<double>(i + 1) * kStepSeconds;
    }
    return GetMaxSeconds();
}

void CHoldTimes::Clear()
{
    for (auto& step : m_steps)
        step.store(0, std::memory_order_relaxed);
    m_count.store(0, std::memory_order_relaxed);
    m_maxNanoseconds.store(0, std::memory_order_relaxed);
    m_maxKeptNanoseconds.store(0, std::memory_order_relaxed);
    m_switched.store(0, std::memory_order_relaxed);
}
