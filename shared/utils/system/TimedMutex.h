#pragma once
#include <atomic>
#include <chrono>
#include <mutex>

class CHoldTimes;

// A std::mutex that, while a CHoldTimes watches it, times every hold from
// the moment it is taken to the moment it is let go, and notes whether the
// holder was switched out meanwhile (two getrusage calls, outside the timed
// span). Unwatched it costs one relaxed load per lock and unlock.
class CTimedMutex
{
public:
    void lock();
    bool try_lock();
    void unlock();

    // Holds taken after this are recorded there; nullptr stops it. The
    // record must outlive the watch.
    void Watch(CHoldTimes* times) { m_times.store(times, std::memory_order_relaxed); }

private:
    void Taken();

    std::mutex m_mutex;
    std::atomic<CHoldTimes*> m_times{nullptr};
    // Guarded by m_mutex: when the present hold began, and where it is recorded.
    std::chrono::steady_clock::time_point m_since;
    long m_switchesSince = 0;
    CHoldTimes* m_holdRecord = nullptr;
};
