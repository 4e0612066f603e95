#include "engine/Pacer.h"

#include "utils/time/Clock.h"

#include <SDL.h>

#include <climits>

namespace {

int32_t WholeMilliseconds(std::chrono::microseconds from, std::chrono::microseconds to)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    if (elapsed <= 0)
        return 0;
    return elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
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

CPacer::CPacer(float rate, CClock* clock, CSchedulerTiming timing)
    : m_clock(clock)
    , m_timing(std::move(timing))
    , m_period(1000.0f / rate)
    , m_lateness(static_cast<int32_t>(m_period))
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
        // Sleeping longer than asked makes the periods later.
        m_lateness += WholeMilliseconds(m_end, m_begin) - m_requestedSleep;
    else
        m_lateness = static_cast<int32_t>(static_cast<float>(m_lateness) - m_period);
    return m_begin;
}

CPacer::SEnd CPacer::End()
{
    SEnd end;
    if (m_clock)
        m_clock->Update();
    m_end = m_timing.now();

    m_remaining = static_cast<int32_t>(m_period - static_cast<float>(WholeMilliseconds(m_begin, m_end)));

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
            if (m_remaining > kLongestSleep) {
                end.cutSleep = m_remaining;
                m_remaining = kLongestSleep;
            }
            m_timing.sleep(static_cast<uint32_t>(m_remaining));
        }
    }

    if (m_lateness > kLatenessLimit) {
        m_lateness = 0;
        end.latenessForgiven = true;
    }
    return end;
}
