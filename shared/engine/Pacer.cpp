#include "engine/Pacer.h"

#include "utils/time/Clock.h"

#include <SDL.h>

#include <climits>
#include <cmath>

namespace {

constexpr int64_t kMicrosecondsAMillisecond = 1000;

// Microseconds from one time to a later one; 0 when it is not later.
int64_t MicrosecondsBetween(std::chrono::microseconds from, std::chrono::microseconds to)
{
    const int64_t elapsed = (to - from).count();
    return elapsed > 0 ? elapsed : 0;
}

} // namespace

CSchedulerTiming CSchedulerTiming::System()
{
    CSchedulerTiming timing;
    timing.now = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
    timing.sleep = [](uint32_t milliseconds) { SDL_Delay(milliseconds); };
    return timing;
}

int32_t CPacer::WholeMilliseconds(int64_t microseconds)
{
    const int64_t milliseconds = microseconds / kMicrosecondsAMillisecond;
    if (milliseconds > INT32_MAX)
        return INT32_MAX;
    if (milliseconds < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(milliseconds);
}

CPacer::CPacer(float rate, CClock* clock, CSchedulerTiming timing)
    : m_clock(clock)
    , m_timing(std::move(timing))
    , m_period(1000.0f / rate)
    , m_periodMicroseconds(std::llround(1'000'000.0 / static_cast<double>(rate)))
    // One period with its fraction of a millisecond dropped is owed at the
    // start; the first beginning takes a period off.
    , m_lateness(static_cast<int64_t>(m_period) * kMicrosecondsAMillisecond)
{
    if (!m_timing.now || !m_timing.sleep)
        m_timing = CSchedulerTiming::System();
    m_end = m_timing.now();
}

std::chrono::microseconds CPacer::Begin()
{
    if (m_clock)
        m_clock->Update();
    m_begin = m_timing.now();

    if (m_requestedSleep > 0)
        // Sleeping longer than asked makes the periods later; sleeping less
        // (the fraction of a millisecond not slept) puts them ahead.
        m_lateness += (m_begin - m_end).count() - m_requestedSleep;
    else
        m_lateness -= m_periodMicroseconds;
    return m_begin;
}

CPacer::SEnd CPacer::End()
{
    SEnd end;
    if (m_clock)
        m_clock->Update();
    m_end = m_timing.now();

    m_remaining = m_periodMicroseconds - MicrosecondsBetween(m_begin, m_end);

    if (m_remaining <= 0) {
        // The period overran: the overrun is owed.
        m_lateness -= m_remaining;
        m_requestedSleep = m_remaining;
    } else if (m_remaining < m_lateness) {
        // All the spare time goes to paying off lateness.
        m_lateness -= m_remaining;
        m_requestedSleep = 0;
        m_remaining = 0;
    } else {
        m_remaining -= m_lateness;
        m_lateness = 0;
        m_requestedSleep = m_remaining;
        if (m_remaining > 0) {
            // The loop must stay responsive whatever it owes; the requested
            // sleep keeps the full amount, so the next period counts the
            // shortfall as time ahead.
            if (m_remaining > int64_t{kLongestSleep} * kMicrosecondsAMillisecond) {
                end.cutSleep = WholeMilliseconds(m_remaining);
                m_remaining = int64_t{kLongestSleep} * kMicrosecondsAMillisecond;
            }
            // Whole milliseconds are slept; the fraction left out is counted
            // at the next beginning as time ahead.
            const int64_t milliseconds = m_remaining / kMicrosecondsAMillisecond;
            if (milliseconds > 0)
                m_timing.sleep(static_cast<uint32_t>(milliseconds));
        }
    }

    if (WholeMilliseconds(m_lateness) > kLatenessLimit) {
        m_lateness = 0;
        end.latenessForgiven = true;
    }
    return end;
}
