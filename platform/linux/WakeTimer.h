#pragma once
#include <cstdint>

// A one-shot timer one thread waits for with poll, select or epoll on its
// descriptor (a timerfd on the monotonic clock), and any thread may set
// again: a waiter whose timer keeps being moved on before it is due is
// never woken. Without a descriptor (the system refused one) nothing is
// ever due.
class CWakeTimer
{
public:
    CWakeTimer();
    ~CWakeTimer();
    CWakeTimer(const CWakeTimer&) = delete;
    CWakeTimer& operator=(const CWakeTimer&) = delete;

    // -1 when the system refused one.
    int GetFd() const { return m_fd; }
    // Any thread: the descriptor becomes readable that many microseconds
    // from now (0: at once), replacing the time set before; until then it is
    // not readable, even when the time set before had already come.
    bool SetIn(std::uint64_t microseconds);
    // True when the timer was due; the descriptor is then no longer readable
    // until it is set again and due. Never blocks.
    bool Take();

private:
    int m_fd = -1;
};
