/*
 * Hands the pacer a sleep function that leads back into this timer, where each sleep goes to the
 * frame follower once there is one, else to the plain sleep.
 */
#include "app/FrameTimer.h"

#include "app/FrameFollower.h"

#include <utility>

namespace {

CSchedulerTiming Completed(CSchedulerTiming timing)
{
    // One missing function replaces both, so the clock read and the sleep come from the same
    // source.
    if (!timing.now || !timing.sleep)
        return CSchedulerTiming::System();
    return timing;
}

} // namespace

CFrameTimer::CFrameTimer(float rate, CClock* clock, CSchedulerTiming timing)
    : m_rate(rate)
    , m_clock(clock)
    , m_timing(Completed(std::move(timing)))
    , m_sleep(m_timing.sleep)
    , m_pacer(rate, clock, ThroughSleep(m_timing))
{
}

void CFrameTimer::Restart()
{
    m_pacer = CPacer(m_rate, m_clock, ThroughSleep(m_timing));
}

CSchedulerTiming CFrameTimer::ThroughSleep(CSchedulerTiming timing)
{
    // Only the copy is changed: m_timing keeps the plain sleep.
    timing.sleep = [this](uint32_t milliseconds) { Sleep(milliseconds); };
    return timing;
}

CFrameTimer::~CFrameTimer() = default;

void CFrameTimer::FollowFrames(std::shared_ptr<CUniverseSnapshotStore> store)
{
    // The cast drops the fraction: 16.7 ms becomes 16.
    const auto period = std::chrono::milliseconds(static_cast<int64_t>(m_pacer.GetPeriod()));
    m_follower = std::make_unique<CFrameFollower>(std::move(store), period);
}

bool CFrameTimer::IsFollowingFrames() const
{
    return m_follower && m_follower->IsFollowing();
}

void CFrameTimer::Sleep(uint32_t milliseconds)
{
    if (m_follower)
        m_follower->Wait(milliseconds);
    else
        m_sleep(milliseconds);
}
