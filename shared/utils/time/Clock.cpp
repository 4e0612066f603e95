/*
 * Guards one local date and time with a mutex and fills them from an instant. Update fetches the
 * instant and UpdateAt does the calendar work before taking the lock, which is then held just for
 * the stores. The two Locked methods expect the caller to hold m_lock already; as one thread
 * cannot take a std::mutex twice, they must not call the public setters.
 */
#include "utils/time/Clock.h"

#include <ctime>

// The lock and the source stay behind: the copy has its own mutex and an empty source.
CClock::CClock(const CClock& other)
    : CDateAndTime(other)
{
}

CClock& CClock::operator=(const CClock& other)
{
    CDateAndTime::operator=(other);
    return *this;
}

void CClock::SetDateLocked(const CDate& date)
{
    if (date.Differs(m_date))
        m_date = date;
}

void CClock::SetTimeLocked(const CTime& time)
{
    if (time.Differs(m_time))
        m_time = time;
}

void CClock::SetDate(const CDate& date)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SetDateLocked(date);
}

void CClock::SetTime(const CTime& time)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SetTimeLocked(time);
}

CDate CClock::GetDate() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_date;
}

CTime CClock::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_time;
}

void CClock::ReadBoth(CDate& date, CTime& time) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    date = m_date;
    time = m_time;
}

void CClock::WriteBoth(const CDate& date, const CTime& time)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_date = date;
    m_time = time;
}

void CClock::Update()
{
    UpdateAt(m_source ? m_source() : std::chrono::system_clock::now());
}

void CClock::UpdateAt(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the fraction from going negative before 1970: -0.25 s
    // gives second -1 and 750000 microseconds.
    const auto whole = floor<seconds>(instant);
    const std::time_t stamp = system_clock::to_time_t(whole);
    std::tm local{};
    // On failure the clock keeps its old reading.
    if (!localtime_r(&stamp, &local))
        return;
    const CDate date(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday));
    CTime time;
    time.SetFromTimeOfDay(hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec) +
                          duration_cast<microseconds>(instant - whole));
    // Date and time change together, so that a copy never pairs the new date
    // with the old time of day across midnight.
    std::lock_guard<std::mutex> lock(m_lock);
    SetDateLocked(date);
    SetTimeLocked(time);
}
