#include "linux/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

CWakeSignal::CWakeSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CWakeSignal::~CWakeSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CWakeSignal::Raise()
{
    if (m_fd < 0)
        return;
    // The counter cannot overflow from raises alone, so a failed write can
    // only mean the signal is already raised.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
}

bool CWakeSignal::Take()
{
    if (m_fd < 0)
        return false;
    std::uint64_t count = 0;
    return ::read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}
