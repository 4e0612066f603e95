/*
 * Joins a date and a time of day into one value that is handled as a pair. Copying, text
 * conversion, matching and differences all fetch both parts through the virtual ReadBoth and store
 * them through WriteBoth, so a derived class can guard the pair in two places. The single-part
 * setters and getters touch the members directly.
 */
#include "utils/time/DateAndTime.h"

#include <cstring>
#include <limits>

CDateAndTime::CDateAndTime(const CDate& date, const CTime& time)
    : m_date(date), m_time(time)
{
}

CDateAndTime::CDateAndTime(const CDateAndTime& other)
{
    // The call is dispatched on the source, so a derived source applies its own way of reading the
    // pair.
    other.ReadBoth(m_date, m_time);
}

CDateAndTime& CDateAndTime::operator=(const CDateAndTime& other)
{
    if (this != &other)
    {
        // Reading into locals ends before writing begins, so neither object's guarded access runs
        // inside the other's.
        CDate date;
        CTime time;
        other.ReadBoth(date, time);
        WriteBoth(date, time);
    }
    return *this;
}

void CDateAndTime::SetDate(const CDate& date)
{
    m_date = date;
}

void CDateAndTime::SetTime(const CTime& time)
{
    m_time = time;
}

CDate CDateAndTime::GetDate() const
{
    return m_date;
}

CTime CDateAndTime::GetTime() const
{
    return m_time;
}

void CDateAndTime::ReadBoth(CDate& date, CTime& time) const
{
    date = m_date;
    time = m_time;
}

void CDateAndTime::WriteBoth(const CDate& date, const CTime& time)
{
    m_date = date;
    m_time = time;
}

std::string CDateAndTime::ToText() const
{
    CDate date;
    CTime time;
    ReadBoth(date, time);
    return date.ToText() + " " + time.ToText(true, true, false);
}

void CDateAndTime::FromText(const char* text)
{
    if (text == nullptr)
        return;
    CDate date;
    CTime time;
    // Start from the present pair: with no blank in the text the time reader gets an empty text,
    // refuses it and the old time stays.
    ReadBoth(date, time);
    date.ParseCString(text);
    const char* blank = std::strchr(text, ' ');
    const char* timeText = blank ? blank + 1 : text + std::strlen(text);
    // A negative time is written with its sign, which only the stored form reads.
    if (*timeText == '-')
        time.ParseText(timeText);
    else
        time.ParseCString(timeText);
    WriteBoth(date, time);
}

bool CDateAndTime::Matches(const CDateAndTime& pattern, const CDateAndTime& value)
{
    CDate patternDate, valueDate;
    CTime patternTime, valueTime;
    pattern.ReadBoth(patternDate, patternTime);
    value.ReadBoth(valueDate, valueTime);
    return CDate::MatchesPattern(patternDate, valueDate) && CTime::MatchesPattern(patternTime, valueTime);
}

std::uint32_t CDateAndTime::MillisecondsSince(const CDateAndTime& later, const CDateAndTime& earlier)
{
    CDate laterDate, earlierDate;
    CTime laterTime, earlierTime;
    later.ReadBoth(laterDate, laterTime);
    earlier.ReadBoth(earlierDate, earlierTime);
    std::int64_t end = laterTime.GetTotalMilliseconds();
    std::int64_t start = earlierTime.GetTotalMilliseconds();
    // Equal dates cancel out and are skipped. From 23:59:59 to 00:00:01 on the next day, the end
    // gains 86400000 ms over the start: 86401000 - 86399000 = 2000.
    if (laterDate.Differs(earlierDate))
    {
        end += laterDate.GetMillisecondsSince1970();
        start += earlierDate.GetMillisecondsSince1970();
    }
    const std::int64_t difference = end - start;
    if (difference <= 0)
        return 0;
    constexpr std::int64_t kMost = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(difference > kMost ? kMost : difference);
}
