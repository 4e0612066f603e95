#pragma once
#include <cstdint>
#include <string>

// A calendar date. In a date used as a pattern a year of 2006, a month of 0
// and a day of 0 stand for any year, month or day.
class CDate
{
public:
    static constexpr int kAnyYear = 2006;
    static constexpr int kLastYear = 2037;
    static constexpr unsigned kAnyMonth = 0;
    static constexpr unsigned kAnyDay = 0;
    // The day number of a date that has none (wildcards, impossible days).
    static constexpr std::int32_t kNoDayNumber = -2;

    CDate() = default;
    // The month is held to 12 and the day to 31 (both taken as 8-bit values).
    CDate(int year, unsigned month, unsigned day);
    // A Julian day number; kNoDayNumber, or one outside 1400..9999, gives the default date.
    explicit CDate(std::int32_t dayNumber);

    // The date of the file's last change in coordinated universal time. Returns
    // false, with the date unchanged, when it cannot be read.
    bool SetFromFileTime(const std::string& path);

    int GetYear() const { return m_year; }
    unsigned GetMonth() const { return m_month; }
    unsigned GetDay() const { return m_day; }
    // Held to kAnyYear..kLastYear.
    void SetYear(int year);
    void SetMonth(unsigned month);
    void SetDay(unsigned day);

    // Year, month or day differ; the cached weekday is not compared.
    bool Differs(const CDate& other) const;
    static bool MatchesPattern(const CDate& pattern, const CDate& date);

    // A rough ordinal for comparisons only: 30-day months, 365-day years,
    // any year before every real one.
    unsigned GetDayIndex() const;
    // The Julian day number, or kNoDayNumber for a date the calendar lacks.
    std::int32_t GetDayNumber() const;
    // From 1970-01-01 00:00 to 00:00 of this date; 0 for a date the calendar lacks.
    std::int64_t GetMillisecondsSince1970() const;
    // 0 (Sunday) .. 6 (Saturday); a month or day out of range rolls over into
    // the neighbouring months as the C calendar does. Computed once and kept.
    int GetWeekday() const;

    // "2012-03-05"; wildcards as "XXXX", "XX".
    std::string ToText() const;
    // "20120305", for file names.
    std::string ToCompactText() const;

    // Reads the dashed form, holding the year to 2006..2037, the month to 12
    // and the day to 31; a part that holds no number becomes its wildcard.
    void ParseText(const std::string& text);
    // The laxer reader of date-and-time texts: year and month as read, the day
    // only below 32; a part not read becomes its wildcard.
    void ParseCString(const char* text);

private:
    static constexpr std::int32_t kNoWeekday = 255;

    std::int32_t m_year = 2007;
    std::uint32_t m_month = 1;
    std::uint8_t m_day = 1;
    mutable std::int32_t m_weekday = kNoWeekday;
};

// "Sunday" .. "Saturday" for 0..6; an empty text otherwise.
std::string WeekdayName(int index);
