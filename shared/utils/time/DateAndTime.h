#pragma once
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// A date and a time of day as one value.
class CDateAndTime
{
public:
    CDateAndTime() = default;
    CDateAndTime(const CDate& date, const CTime& time);
    // Copies take date and time as one pair, also from a clock other threads update.
    CDateAndTime(const CDateAndTime& other);
    CDateAndTime& operator=(const CDateAndTime& other);
    virtual ~CDateAndTime() = default;

    virtual void SetDate(const CDate& date);
    virtual void SetTime(const CTime& time);
    virtual CDate GetDate() const;
    virtual CTime GetTime() const;

    // "2012-03-05 14:30:00"; a negative time gets its "-" after the blank.
    std::string ToText() const;
    // The date from the start of the text, the time from after the first blank.
    void FromText(const char* text);

    static bool Matches(const CDateAndTime& pattern, const CDateAndTime& value);
    // Milliseconds from earlier to later, counting the days between their dates;
    // 0 when later is not later, at most 4294967295.
    static std::uint32_t MillisecondsSince(const CDateAndTime& later, const CDateAndTime& earlier);

protected:
    // Both parts as one pair; the clock takes them under its lock.
    virtual void ReadBoth(CDate& date, CTime& time) const;
    virtual void WriteBoth(const CDate& date, const CTime& time);

    CDate m_date;
    CTime m_time;
};
