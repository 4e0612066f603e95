#include "linux/WakeTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

CWakeTimer::CWakeTimer() : m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
{
}

CWakeTimer::~CWakeTimer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CWakeTimer::SetIn(std::uint64_t microseconds)
{
    if (m_fd < 0)
        return false;
    // A zero time would disarm the timer: at once is one nanosecond.
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(microseconds / 1000000u);
    when.it_value.tv_nsec = static_cast<long>((microseconds % 1000000u) * 1000u);
    if (microseconds == 0)
        when.it_value.tv_nsec = 1;
    // Setting the timer also drops an expiry not yet taken.
    return ::timerfd_settime(m_fd, 0, &when, nullptr) == 0;
}

bool CWakeTimer::Take()
{
    if (m_fd < 0)
        return false;
    std::uint64_t expiries = 0;
    return ::read(m_fd, &expiries, sizeof expiries) == static_cast<ssize_t>(sizeof expiries) && expiries > 0;
}
