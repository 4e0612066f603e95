#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

// A signal one thread raises and another waits for with poll, select or
// epoll on its descriptor: an eventfd counting the raises not yet taken.
// Raise and Take may be called from any thread; the descriptor lives as long
// as the object. Without a descriptor (the system refused one) raising does
// nothing and nothing is ever taken.
class CWakeSignal
{
public:
    CWakeSignal();
    ~CWakeSignal();
    CWakeSignal(const CWakeSignal&) = delete;
    CWakeSignal& operator=(const CWakeSignal&) = delete;

    // -1 when the system refused one.
    int GetFd() const { return m_fd; }
    // Makes the descriptor readable until the next Take.
    void Raise();
    // True when a raise was waiting; the descriptor is then no longer
    // readable until the next one. Never blocks.
    bool Take();

    // Any thread: raises made before the given time of the steady clock are
    // dropped, for a waiter that only wants the first raise after it (the
    // raiser then neither writes nor wakes anyone). QuietForNow drops every
    // raise, HearAll none (as at the start).
    void SetQuietUntil(std::chrono::steady_clock::time_point until);
    void QuietForNow();
    void HearAll();

private:
    // The steady clock's nanoseconds until which raises are dropped; 0 none,
    // the largest value all.
    std::atomic<std::int64_t> m_quietUntil{0};
    int m_fd = -1;
};
