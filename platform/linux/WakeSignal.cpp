#include "linux/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kQuietForNow = std::numeric_limits<std::int64_t>::max();

std::int64_t SteadyNanoseconds(std::chrono::steady_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

} // namespace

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
    const std::int64_t quietUntil = m_quietUntil.load(std::memory_order_acquire);
    if (quietUntil != 0 &&
        (quietUntil == kQuietForNow || SteadyNanoseconds(std::chrono::steady_clock::now()) < quietUntil))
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

void CWakeSignal::SetQuietUntil(std::chrono::steady_clock::time_point until)
{
    // Zero and the largest value have their own meanings; no steady time
    // this program sees comes near either.
    std::int64_t nanoseconds = SteadyNanoseconds(until);
    if (nanoseconds <= 0)
        nanoseconds = 1;
    else if (nanoseconds == kQuietForNow)
        nanoseconds = kQuietForNow - 1;
    m_quietUntil.store(nanoseconds, std::memory_order_release);
}

void CWakeSignal::QuietForNow()
{
    m_quietUntil.store(kQuietForNow, std::memory_order_release);
}

void CWakeSignal::HearAll()
{
    m_quietUntil.store(0, std::memory_order_release);
}
