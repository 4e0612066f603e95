/*
 * Builds, prints, reads and matches a set of weekdays paired with a time of day. One name table
 * serves both ToText and FromText, so the set names written are the ones recognised, and single
 * days go through SetDay and IsDaySet, which keep to bits 0 to 6. Formatting, parsing and wildcard
 * matching of the time are left to CTime.
 */
#include "utils/time/WeekdayAndTime.h"

#include <cstring>

#include "utils/time/DateAndTime.h"

namespace {

struct NamedSet {
    const char* name;
    uint8_t days;
};
// In the order a text is tested against them.
constexpr NamedSet kNamedSets[] = {
    {"Everyday", CWeekdayAndTime::kEveryday},
    {"Weekend", CWeekdayAndTime::kWeekend},
    {"Weekdays", CWeekdayAndTime::kWeekdays},
    {"Never", CWeekdayAndTime::kNever},
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}

CWeekdayAndTime CWeekdayAndTime::FromClock(const CDateAndTime& clock)
{
    // One copy, so that date and time come from the same reading of a clock
    // that another thread updates.
    const CDateAndTime reading(clock);
    CWeekdayAndTime value;
    value.m_time = reading.GetTime();
    value.SetDay(reading.GetDate().GetWeekday(), true);
    return value;
}

bool CWeekdayAndTime::IsDaySet(int day) const
{
    // The range test must come first, because shifting by a negative or too large count is
    // undefined.
    return day >= 0 && day < 7 && (m_days & (1u << day)) != 0;
}

void CWeekdayAndTime::SetDay(int day, bool on)
{
    if (day < 0 || day >= 7)
        return;
    if (on)
        m_days = static_cast<uint8_t>(m_days | (1u << day));
    else
        m_days = static_cast<uint8_t>(m_days & ~(1u << day));
}

std::string CWeekdayAndTime::ToText() const
{
    std::string text;
    bool named = false;
    for (const NamedSet& set : kNamedSets) {
        if (m_days == set.days) {
            text = set.name;
            named = true;
            break;
        }
    }
    if (!named) {
        int count = 0;
        int single = 0;
        for (int day = 0; day < 7; ++day) {
            if (IsDaySet(day)) {
                ++count;
                single = day;
                text += WeekdayName(day).substr(0, 2);
            }
        }
        // A lone day's two letters are replaced by its full name: a set of 10 gives "MoWe", a set
        // of 2 gives "Monday".
        if (count == 1)
            text = WeekdayName(single);
    }
    char time[64];
    m_time.FormatInto(time, sizeof time, false);
    return text + " " + time;
}

void CWeekdayAndTime::FromText(const std::string& text)
{
    m_days = kNever;
    size_t timeStart = std::string::npos;
    for (const NamedSet& set : kNamedSets) {
        const size_t length = std::strlen(set.name);
        if (text.compare(0, length, set.name) == 0) {
            m_days = set.days;
            timeStart = length;
            break;
        }
    }
    if (timeStart == std::string::npos) {
        size_t position = 0;
        while (position < text.size() && IsLetter(text[position])) {
            bool found = false;
            for (int day = 0; day < 7 && position + 1 < text.size(); ++day) {
                if (text.compare(position, 2, WeekdayName(day), 0, 2) == 0) {
                    SetDay(day, true);
                    found = true;
                    break;
                }
            }
            // A letter that begins no day form is passed over, so in "Monday" the "Mo" sets the
            // day and "nday" is skipped one letter at a time.
            position += found ? 2 : 1;
        }
        if (position < text.size())
            timeStart = position;
    }
    if (timeStart == std::string::npos)
        return;
    if (timeStart < text.size() && text[timeStart] == ' ')
        ++timeStart;
    // A text that is not a time leaves m_time as it was, although the day set has already been
    // replaced by then.
    m_time.ParseText(text.substr(timeStart));
}

bool CWeekdayAndTime::Matches(const CWeekdayAndTime& pattern, const CWeekdayAndTime& value)
{
    // Wildcards count only in the pattern, so the order of the arguments matters, and an empty day
    // set on either side never matches. Weekdays (62) and a Monday (2) share bit 1; a Sunday (1)
    // shares none.
    return (pattern.m_days & value.m_days) != 0 && CTime::MatchesPattern(pattern.m_time, value.m_time);
}
