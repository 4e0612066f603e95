#pragma once
#include "utils/time/DateAndTime.h"

#include <chrono>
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

    // Reads the operating system's local date and time to the microsecond.
    void Update();
    // Takes the local date and time of the given instant, as Update does for now.
    void UpdateAt(std::chrono::system_clock::time_point instant);

protected:
    void ReadBoth(CDate& date, CTime& time) const override;
    void WriteBoth(const CDate& date, const CTime& time) override;

private:
    void SetDateLocked(const CDate& date);
    void SetTimeLocked(const CTime& time);

    mutable std::mutex m_lock;
};
