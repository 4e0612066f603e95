#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "utils/time/Time.h"

class CDateAndTime;

// A clock condition of show control: a time of day (hour 24, minute 60 and
// second 60 mean "any") on a set of weekdays, bit 0 Sunday .. bit 6 Saturday.
// A plain record: arguments of kind "Weekday and Time" carry it in their value
// area and compare that area byte for byte, so the bytes after the day set are
// named fields that always hold 0.
class CWeekdayAndTime
{
public:
    static constexpr uint8_t kNever = 0;
    static constexpr uint8_t kWeekdays = 62;  // Monday to Friday
    static constexpr uint8_t kWeekend = 65;   // Saturday and Sunday
    static constexpr uint8_t kEveryday = 127;

    // 00:00:00 on no day.
    CWeekdayAndTime() = default;
    CWeekdayAndTime(const CTime& time, uint8_t days) : m_time(time), m_days(days) {}
    // The time of day and the single day of the week of a clock reading.
    static CWeekdayAndTime FromClock(const CDateAndTime& clock);

    const CTime& GetTime() const { return m_time; }
    void SetTime(const CTime& time) { m_time = time; }
    uint8_t GetDays() const { return m_days; }
    void SetDays(uint8_t days) { m_days = days; }
    // Day 0 (Sunday) to 6 (Saturday); other days are never set.
    bool IsDaySet(int day) const;
    void SetDay(int day, bool on);

    // "Never", "Weekdays", "Weekend" or "Everyday" for those sets, else the
    // two-letter forms of the days from Sunday on ("MoWe"), or the full name of
    // a single day; then a blank and the time as "HH:MM:SS" with "XX" for "any"
    // (Weekdays 07:30:00, MoWe 12:XX:XX, Monday 22:00:00).
    std::string ToText() const;

    // Reads that text. The day set starts empty. A text that begins with one of
    // the four set names (exact case) takes that set; otherwise the text is
    // scanned from its start, each two-letter day form found there (exact case)
    // adding its day, until the first character that is not a letter. What
    // follows, one blank skipped, is read as the time in its storage or colon
    // form, a missing part meaning "any"; without it the time stays.
    void FromText(const std::string& text);

    // The sets share a day and each of hour, minute and second of the
    // pattern's time is "any" or equal to the value's.
    static bool Matches(const CWeekdayAndTime& pattern, const CWeekdayAndTime& value);

    bool operator==(const CWeekdayAndTime& other) const
    {
        return m_time.Equals(other.m_time) && m_days == other.m_days;
    }

private:
    CTime m_time;
    uint8_t m_days = kNever;
    uint8_t m_reserved[3] = {0, 0, 0};
};

static_assert(std::is_trivially_copyable_v<CWeekdayAndTime>);
static_assert(sizeof(CWeekdayAndTime) == sizeof(CTime) + 4, "no padding after the day set");
