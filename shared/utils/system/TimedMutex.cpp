/*
 * Wraps a std::mutex so that its holds can be timed. Both ways of locking end in Taken, which
 * picks the record for this hold and notes its start; unlock measures against those and reports
 * after releasing.
 */
#include "utils/system/TimedMutex.h"

#include "utils/system/HoldTimes.h"

#include <sys/resource.h>

namespace {

// Times this thread gave up its core, of its own accord or not.
long ThreadSwitches()
{
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

} // namespace

void CTimedMutex::lock()
{
    m_mutex.lock();
    Taken();
}

bool CTimedMutex::try_lock()
{
    if (!m_mutex.try_lock())
        return false;
    Taken();
    return true;
}

void CTimedMutex::Taken()
{
    // Fixed for the whole hold: a Watch call in between takes effect from the next hold on.
    m_holdRecord = m_times.load(std::memory_order_relaxed);
    if (m_holdRecord) {
        m_switchesSince = ThreadSwitches();
        m_since = std::chrono::steady_clock::now();
    }
}

void CTimedMutex::unlock()
{
    // Copied to a local because the next holder may overwrite the members as soon as the mutex is
    // released.
    CHoldTimes* record = m_holdRecord;
    std::chrono::steady_clock::duration held{};
    bool switched = false;
    if (record) {
        held = std::chrono::steady_clock::now() - m_since;
        switched = ThreadSwitches() != m_switchesSince;
        m_holdRecord = nullptr;
    }
    m_mutex.unlock();
    if (record)
        record->Record(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(held).count()),
                       switched);
}
