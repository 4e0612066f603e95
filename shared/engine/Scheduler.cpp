#include "engine/Scheduler.h"

#include "utils/Clock.h"
#include "utils/LogMessage.h"

#include <SDL.h>

#include <charconv>
#include <string>

namespace {

const char* const kSource = "Schedular";

// The shortest text that reads back as the same float ("40", "29.97").
std::string FloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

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

CScheduler::CScheduler(float rate, CClock* clock, CSchedulerTiming timing)
    : m_clock(clock)
    , m_timing(std::move(timing))
    , m_average(20)
    , m_period(1000.0f / rate)
    , m_lateness(static_cast<int32_t>(m_period))
{
    if (!m_timing.now || !m_timing.sleep)
        m_timing = CSchedulerTiming::System();
    m_tickEnd = m_timing.now();
    LogMessage(kSource, "Schedular set to " + FloatText(rate) + " Hz", 1);
}

CScheduler::~CScheduler()
{
    const float average = m_average.GetAverage();
    const float rate = average > 0.0f ? 1.0f / average : 0.0f;
    LogMessage(kSource, "Schedular average was " + FloatText(rate) + " Hz", 1);
}

void CScheduler::BeginTick()
{
    if (m_clock)
        m_clock->Update();
    m_tickStart = m_timing.now();

    if (m_requestedSleep > 0) {
        // Sleeping longer than asked makes the ticks later.
        m_lateness += WholeMilliseconds(m_tickEnd, m_tickStart) - m_requestedSleep;
    } else {
        m_lateness = static_cast<int32_t>(static_cast<float>(m_lateness) - m_period);
    }

    // The first tick has nothing to measure against.
    if (m_previousStart) {
        const std::chrono::duration<float> between = m_tickStart - *m_previousStart;
        m_average.AddSample(between.count());
    }
    m_previousStart = m_tickStart;
}

void CScheduler::EndTick()
{
    if (m_clock)
        m_clock->Update();
    m_tickEnd = m_timing.now();

    m_remaining = static_cast<int32_t>(m_period - static_cast<float>(WholeMilliseconds(m_tickStart, m_tickEnd)));

    if (m_remaining <= 0) {
        // The tick took the whole period or more: its overrun is lateness.
        m_lateness -= m_remaining;
        m_requestedSleep = m_remaining;
    } else if (m_lateness > m_remaining) {
        // All the spare time goes to paying off lateness.
        m_lateness -= m_remaining;
        m_requestedSleep = 0;
        m_remaining = 0;
    } else {
        const int32_t sleep = m_remaining - m_lateness;
        m_lateness = 0;
        m_remaining = sleep;
        m_requestedSleep = sleep;
        if (sleep == 0)
            return;
        int32_t granted = sleep;
        if (sleep > kLongestSleep) {
            LogMessage(kSource, "EMERGENCY, delay = " + std::to_string(sleep) + " Ms", 1);
            // The requested sleep keeps the full amount, so the next tick
            // start counts the shortfall as time ahead.
            granted = kLongestSleep;
            m_remaining = kLongestSleep;
        }
        m_timing.sleep(static_cast<uint32_t>(granted));
    }

    if (m_lateness > kLatenessLimit) {
        m_lateness = 0;
        LogMessage(kSource, "Surplus reset to 0 miliseconds", 1);
    }
}
