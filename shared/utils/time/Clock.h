#pragma once
#include "utils/time/DateAndTime.h"

#include <chrono>
#include <functional>
#include <mutex>

// The current local date and time. One instance serves the whole process and
// is updated from the user-interface and the engine threads; every access
// takes its lock, so a reader always gets a whole date and a whole time. To
// get both from one reading, copy the clock (or a CDateAndTime from it).
class CClock : public CDateAndTime
{
public:
    CClock() = default;
    CClock(const CClock& other);
    CClock& operator=(const CClock& other);
    ~CClock() override = default;

    // Each changes the clock only when the value differs from it (a date
    // compares by year, month and day, so the cached weekday survives).
    void SetDate(const CDate& date) override;
    void SetTime(const CTime& time) override;
    CDate GetDate() const override;
    CTime GetTime() const override;

    // Reads the local date and time of the source's instant to the
    // microsecond: the operating system's clock unless a source is set.
    void Update();
    // Where Update reads the instant; empty for the system clock. Set it
    // before the clock is shared between threads: tests run the program at
    // a chosen day and time with it.
    void SetSource(std::function<std::chrono::system_clock::time_point()> source) { m_source = std::move(source); }
    // Takes the local date and time of the given instant, as Update does for now.
    void UpdateAt(std::chrono::system_clock::time_point instant);

protected:
    void ReadBoth(CDate& date, CTime& time) const override;
    void WriteBoth(const CDate& date, const CTime& time) override;

private:
    void SetDateLocked(const CDate& date);
    void SetTimeLocked(const CTime& time);

    mutable std::mutex m_lock;
    std::function<std::chrono::system_clock::time_point()> m_source;
};
