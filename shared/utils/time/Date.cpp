/*
 * Holds a calendar date whose year, month and day can each be a wildcard, and converts it to and
 * from day numbers, file times and text. Day numbers go through Boost, whose exceptions are caught
 * here and become a default date or kNoDayNumber; the weekday uses its own arithmetic, so it also
 * works for dates Boost refuses. The weekday is a cache: GetWeekday fills it, and code that
 * changes year, month or day must reset it to kNoWeekday.
 */
#include "utils/time/Date.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::int32_t kUnixEpochDayNumber = 2440588;
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// A "%u" conversion: optional blanks and sign, then decimal digits.
bool ScanUnsigned(const char* text, std::uint32_t& out)
{
    char* end = nullptr;
    // Reading stops at the first character that is no digit, so "2024-03-15" yields 2024. On
    // failure out is left alone.
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Division in C++ rounds towards zero; this takes one off when the signs differ and something
    // is left over, so -1 by 12 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Counts years from March, which puts the leap day last and lets one formula give the day of
    // the year: 1 March is 0, 1 January is 306. For 1970-01-01 the year becomes 1969, era 4, year
    // 369 of it, and 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::string Format(const char* format, unsigned value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

CDate::CDate(int year, unsigned month, unsigned day)
    : m_year(year)
{
    const unsigned month8 = static_cast<std::uint8_t>(month);
    const unsigned day8 = static_cast<std::uint8_t>(day);
    // Only the upper end is capped: 13 becomes 12 and 0 stays 0. Whether the day exists in its
    // month is not checked here; GetDayNumber finds that out.
    m_month = month8 > 12 ? 12 : month8;
    m_day = static_cast<std::uint8_t>(day8 > 31 ? 31 : day8);
}

// The reverse of GetDayNumber; a number outside the calendar leaves the default date.
CDate::CDate(std::int32_t dayNumber)
{
    // The calendar covers 1400-01-01 .. 9999-12-31.
    if (dayNumber < 2232400 || dayNumber > 5373484)
        return;
    try
    {
        const boost::gregorian::date date(static_cast<boost::gregorian::date::date_int_type>(dayNumber));
        const auto ymd = date.year_month_day();
        m_year = ymd.year;
        m_month = ymd.month;
        m_day = static_cast<std::uint8_t>(ymd.day);
    }
    catch (const std::exception&)
    {
        *this = CDate();
    }
}

bool CDate::SetFromFileTime(const std::string& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return false;
    // The day is that of UTC, not local time. Any failure returns before a member is touched, so
    // the old date stays.
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(written));
    const std::chrono::year_month_day ymd{days};
    if (!ymd.ok())
        return false;
    m_year = static_cast<int>(ymd.year());
    m_month = static_cast<unsigned>(ymd.month());
    m_day = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day()));
    m_weekday = kNoWeekday;
    return true;
}

void CDate::SetYear(int year)
{
    // The wildcard is the lowest year that can be set, so anything below it becomes "any year".
    // SetMonth and SetDay do no such capping.
    m_year = year < kAnyYear ? kAnyYear : (year > kLastYear ? kLastYear : year);
    m_weekday = kNoWeekday;
}

void CDate::SetMonth(unsigned month)
{
    m_month = month;
    m_weekday = kNoWeekday;
}

void CDate::SetDay(unsigned day)
{
    m_day = static_cast<std::uint8_t>(day);
    m_weekday = kNoWeekday;
}

bool CDate::Differs(const CDate& other) const
{
    // The weekday is left out because it follows from the other three and may not have been worked
    // out yet.
    return m_year != other.m_year || m_month != other.m_month || m_day != other.m_day;
}

bool CDate::MatchesPattern(const CDate& pattern, const CDate& date)
{
    // Wildcards count only on the pattern's side: a wildcard in the date matches just a wildcard
    // in the pattern.
    return (pattern.m_year == kAnyYear || pattern.m_year == date.m_year) &&
           (pattern.m_month == kAnyMonth || pattern.m_month == date.m_month) &&
           (pattern.m_day == kAnyDay || pattern.m_day == date.m_day);
}

unsigned CDate::GetDayIndex() const
{
    // A rough index with months of 30 days, not a day count: 31 January and 1 February of one year
    // both add 61. Before 2007 the year adds nothing.
    const unsigned years = m_year >= 2007 ? static_cast<unsigned>(m_year - kAnyYear) * 365u : 0u;
    return years + m_month * 30u + m_day;
}

std::int32_t CDate::GetDayNumber() const
{
    // The range is checked before the casts below, which would wrap a large year. A day past the
    // end of its month, such as 31 April, makes Boost throw and ends as kNoDayNumber too.
    if (m_year < 1400 || m_year > 9999 || m_month < 1 || m_month > 12 || m_day < 1)
        return kNoDayNumber;
    try
    {
        const boost::gregorian::date date(static_cast<unsigned short>(m_year),
                                          static_cast<unsigned short>(m_month),
                                          static_cast<unsigned short>(m_day));
        return static_cast<std::int32_t>(date.day_number());
    }
    catch (const std::exception&)
    {
        return kNoDayNumber;
    }
}

std::int64_t CDate::GetMillisecondsSince1970() const
{
    // Midnight at the start of the date: 1970-01-02 gives 86400000. A result of 0 means either
    // 1970-01-01 or a date without a day number.
    const std::int32_t dayNumber = GetDayNumber();
    if (dayNumber == kNoDayNumber)
        return 0;
    return (std::int64_t{dayNumber} - kUnixEpochDayNumber) * kMillisecondsPerDay;
}

int CDate::GetWeekday() const
{
    if (m_weekday >= 0 && m_weekday <= 6)
        return m_weekday;
    // Month 0 is December of the year before and day 0 the last day of the
    // month before, as the C calendar normalises them.
    const std::int64_t monthIndex = std::int64_t{m_month} - 1;
    // Month 0 of 2024 has index -1, which gives year 2023 and month 12.
    const std::int64_t year = std::int64_t{m_year} + FloorDiv(monthIndex, 12);
    const std::int64_t month = monthIndex - FloorDiv(monthIndex, 12) * 12 + 1;
    // Adding the day to the first of the month lets day 0 fall back and 31 April run on to 1 May.
    // The step after it keeps the result in 0 to 6: day 0 gives 4, day -5 gives 6.
    const std::int64_t days = DaysFromCivil(year, month, 1) + m_day - 1;
    // 1970-01-01 was a Thursday.
    m_weekday = static_cast<std::int32_t>(days + 4 - FloorDiv(days + 4, 7) * 7);
    return m_weekday;
}

std::string CDate::ToText() const
{
    // The X marks are no digits, so both parsers read them back as wildcards.
    std::string text = m_year == kAnyYear ? "XXXX-" : Format("%04u-", static_cast<unsigned>(m_year));
    text += m_month == kAnyMonth ? "XX-" : Format("%02u-", m_month);
    text += m_day == kAnyDay ? "XX" : Format("%02u", m_day);
    return text;
}

std::string CDate::ToCompactText() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04u%02u%02u", static_cast<unsigned>(m_year), m_month,
                  static_cast<unsigned>(m_day));
    return buffer;
}

void CDate::ParseText(const std::string& text)
{
    const char* yearText = text.c_str();
    const char* dash = std::strchr(yearText, '-');
    // Without a dash a part starts where the one before it did: "2024-05" gives month 5 and day 5.
    const char* monthText = dash ? dash + 1 : yearText;
    dash = std::strchr(monthText, '-');
    const char* dayText = dash ? dash + 1 : monthText;

    // Works on a copy, so that reading the same date again keeps the cached weekday.
    CDate read = *this;
    std::uint32_t value = 0;
    if (ScanUnsigned(yearText, value))
        read.m_year = value > static_cast<std::uint32_t>(kLastYear)
                          ? kLastYear
                          : (value < static_cast<std::uint32_t>(kAnyYear) ? kAnyYear : static_cast<int>(value));
    else
        read.m_year = kAnyYear;
    // Too large a number is capped, not refused: "2024-17-40" gives month 12 and day 31.
    read.m_month = ScanUnsigned(monthText, value) ? (value > 12 ? 12 : value) : kAnyMonth;
    read.m_day = static_cast<std::uint8_t>(ScanUnsigned(dayText, value) ? (value >= 32 ? 31 : value) : kAnyDay);
    if (read.Differs(*this))
    {
        read.m_weekday = kNoWeekday;
        *this = read;
    }
}

void CDate::ParseCString(const char* text)
{
    // A part that is not read is a wildcard, the month too, so that a stored
    // pattern of any month reads back as one.
    m_year = kAnyYear;
    m_month = kAnyMonth;
    m_day = kAnyDay;
    m_weekday = kNoWeekday;
    if (text == nullptr)
        return;
    std::uint32_t value = 0;
    if (ScanUnsigned(text, value))
        m_year = static_cast<std::int32_t>(value);
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr)
        return;
    if (ScanUnsigned(dash + 1, value))
        m_month = value;
    dash = std::strchr(dash + 1, '-');
    // Unlike ParseText, a missing part stays a wildcard, and so does a day of 32 or more; year and
    // month are stored uncapped.
    if (dash != nullptr && ScanUnsigned(dash + 1, value) && value < 32)
        m_day = static_cast<std::uint8_t>(value);
}

std::string WeekdayName(int index)
{
    static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    // Numbered as GetWeekday counts, 0 for Sunday; any other index gives an empty string.
    return index >= 0 && index < 7 ? kNames[index] : "";
}
