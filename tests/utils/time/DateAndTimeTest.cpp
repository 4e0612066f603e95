/*
 * Checks the pair of a date and a time of day: its text form, reading that text back, matching
 * against wildcard patterns, and the milliseconds between two values. Expected values are mostly
 * tables of literal texts and numbers. The closing test takes consecutive days from the standard
 * library's calendar instead, so that month ends and leap days are covered without relying on the
 * date code being tested.
 */
#include "utils/time/DateAndTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;

// Only hundredths are stored, so the last digit of the milliseconds is lost in the division;
// callers pass multiples of ten.
CTime TimeMs(int h, int m, int s, int milliseconds)
{
    CTime t(h, m, s);
    t.SetHundredths(milliseconds / 10);
    return t;
}

// The storage form of the time includes the hundredths that ToText leaves out, so a stale or lost
// fraction shows up in a comparison.
std::string Show(const CDateAndTime& dt)
{
    return dt.GetDate().ToText() + " " + dt.GetTime().ToStorageText();
}

} // namespace

TEST(DateAndTime, DefaultsAndParts)
{
    const CDateAndTime dt;
    EXPECT_EQ(Show(dt), "2007-01-01 00-00-00-00");
    EXPECT_TRUE(dt.GetTime().IsPositive());

    CDateAndTime set;
    set.SetDate(CDate(2012, 3, 5));
    set.SetTime(TimeMs(14, 30, 0, 500));
    EXPECT_EQ(Show(set), "2012-03-05 14-30-00-50");

    const CDateAndTime copy = set;
    EXPECT_EQ(Show(copy), "2012-03-05 14-30-00-50");
    CDateAndTime assigned;
    assigned = set;
    EXPECT_EQ(Show(assigned), "2012-03-05 14-30-00-50");
}

TEST(DateAndTime, ToText)
{
    // Year 2006, hour 24 and second 60 are wildcards and print as X. Hundredths are cut, not
    // rounded: 14:30:00.99 still prints 14:30:00.
    const struct
    {
        CDateAndTime value;
        const char* want;
    } cases[] = {
        {CDateAndTime(CDate(2012, 3, 5), CTime(14, 30, 0)), "2012-03-05 14:30:00"},
        {CDateAndTime(CDate(2012, 3, 5), TimeMs(14, 30, 0, 990)), "2012-03-05 14:30:00"},
        {CDateAndTime(CDate(2012, 3, 5), CTime(-5.0)), "2012-03-05 -00:00:05"},
        {CDateAndTime(CDate(2006, 12, 25), CTime(24, 30, 60)), "XXXX-12-25 XX:30:XX"},
        {CDateAndTime(), "2007-01-01 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.ToText(), c.want);
}

TEST(DateAndTime, FromText)
{
    const struct
    {
        const char* text;
        const char* want;
    } cases[] = {
        {"2012-03-05 14:30", "2012-03-05 14-30-00-00"},
        {"2012-03-05 14:30:15", "2012-03-05 14-30-15-00"},
        {"2012-03-05", "2012-03-05 07-08-09-10"},          // no blank: the time stays
        {"2012-03-05 ", "2012-03-05 07-08-09-10"},         // empty time text: the time stays
        {"2012-03-05 noon", "2012-03-05 07-08-09-10"},     // not a time: the time stays
        {"XXXX-12-25 XX:30:XX", "XXXX-12-25 XX-30-XX-00"}, // patterns keep their wildcards
        {"2012-03-05 1h30m", "2012-03-05 01-30-00-00"},
        {"", "XXXX-XX-XX 07-08-09-10"},
        {"XXXX-XX-25 12:00", "XXXX-XX-25 12-00-00-00"},
    };
    for (const auto& c : cases)
    {
        // The starting value differs from the defaults in every field, so a part that was kept can
        // be told from one that was reset.
        CDateAndTime dt(CDate(2015, 7, 20), TimeMs(7, 8, 9, 100));
        dt.FromText(c.text);
        EXPECT_EQ(Show(dt), c.want) << c.text;
    }
    CDateAndTime untouched(CDate(2015, 7, 20), TimeMs(7, 8, 9, 100));
    // Null leaves both parts alone, whereas the empty text in the table turns the date into
    // wildcards and keeps only the time.
    untouched.FromText(nullptr);
    EXPECT_EQ(Show(untouched), "2015-07-20 07-08-09-10");
}

TEST(DateAndTime, TextsReadBack)
{
    // None of these values has hundredths, because the text stops at seconds. The target starts
    // with 10 hundredths, so reading must also clear them for the comparison to hold.
    const CDateAndTime values[] = {
        CDateAndTime(CDate(2012, 3, 5), CTime(14, 30, 0)),
        CDateAndTime(CDate(2037, 12, 31), CTime(23, 59, 59)),
        CDateAndTime(CDate(2006, 12, 25), CTime(24, 30, 60)),
        CDateAndTime(CDate(2006, 0, 0), CTime(24, 60, 60)),
        CDateAndTime(CDate(2020, 0, 1), CTime(8, 0, 0)),
    };
    for (const CDateAndTime& original : values)
    {
        CDateAndTime back(CDate(2015, 7, 20), TimeMs(7, 8, 9, 100));
        back.FromText(original.ToText().c_str());
        EXPECT_EQ(Show(back), Show(original)) << original.ToText();
    }
}

TEST(DateAndTime, Matches)
{
    // Year 2006, hour 24 and second 60 match anything, which leaves month 12, day 25 and minute 30
    // to compare. That is why 14:31 fails while 00:30 passes. The pattern is the first argument.
    const CDateAndTime pattern(CDate(2006, 12, 25), CTime(24, 30, 60));
    const struct
    {
        CDateAndTime value;
        bool match;
    } cases[] = {
        {CDateAndTime(CDate(2012, 12, 25), TimeMs(14, 30, 59, 990)), true},
        {CDateAndTime(CDate(2030, 12, 25), CTime(0, 30, 0)), true},
        {CDateAndTime(CDate(2012, 12, 24), CTime(14, 30, 59)), false},
        {CDateAndTime(CDate(2012, 12, 25), CTime(14, 31, 0)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDateAndTime::Matches(pattern, c.value), c.match) << c.value.ToText();
}

TEST(DateAndTime, MillisecondsSince)
{
    // The result is an unsigned 32-bit count that stops at both ends. Arguments in the wrong order
    // give 0, and a gap beyond 4294967295 ms, a little under 50 days, gives that maximum: 1
    // January to 5 March 2012 is 64 days, or 5529600000 ms.
    const struct
    {
        CDateAndTime later, earlier;
        std::uint32_t want;
    } cases[] = {
        {{CDate(2012, 3, 6), TimeMs(0, 0, 0, 100)}, {CDate(2012, 3, 5), TimeMs(23, 59, 59, 900)}, 200},
        {{CDate(2012, 3, 5), TimeMs(23, 59, 59, 900)}, {CDate(2012, 3, 6), TimeMs(0, 0, 0, 100)}, 0},
        {{CDate(2012, 3, 5), CTime(10, 0, 0)}, {CDate(2012, 3, 5), TimeMs(9, 59, 59, 500)}, 500},
        {{CDate(2012, 3, 5), CTime(10, 0, 0)}, {CDate(2012, 3, 5), CTime(10, 0, 0)}, 0},
        {{CDate(2013, 1, 1), CTime(0, 0, 1)}, {CDate(2012, 12, 31), CTime(23, 59, 59)}, 2000},
        {{CDate(2012, 3, 1), CTime(0, 0, 0)}, {CDate(2012, 2, 28), CTime(0, 0, 0)}, 2u * 86400000u},
        {{CDate(2013, 3, 1), CTime(0, 0, 0)}, {CDate(2013, 2, 28), CTime(0, 0, 0)}, 86400000u},
        {{CDate(2012, 3, 5), CTime(0, 0, 0)}, {CDate(2012, 1, 1), CTime(0, 0, 0)}, 4294967295u},
        {{CDate(2037, 12, 31), CTime(0, 0, 0)}, {CDate(2007, 1, 1), CTime(0, 0, 0)}, 4294967295u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDateAndTime::MillisecondsSince(c.later, c.earlier), c.want)
            << c.later.ToText() << " since " << c.earlier.ToText();
}

TEST(DateAndTime, EveryMidnightIsOneDayAfterTheLast)
{
    // Day lengths from the C++ library's civil calendar, through every month end and leap day.
    const sys_days last{year{2037} / December / 31};
    // The last day is left out because each pass also uses the day after it.
    for (sys_days day{year{2006} / January / 1}; day < last; day += days{1})
    {
        const year_month_day a{day};
        const year_month_day b{day + days{1}};
        // From 23:00 to 01:00 the next day is two hours. A month end taken as too long or too
        // short would put the result a day or more off, or at 0.
        const CDateAndTime earlier(CDate(int(a.year()), unsigned(a.month()), unsigned(a.day())), CTime(23, 0, 0));
        const CDateAndTime later(CDate(int(b.year()), unsigned(b.month()), unsigned(b.day())), CTime(1, 0, 0));
        ASSERT_EQ(CDateAndTime::MillisecondsSince(later, earlier), 2u * 3600000u) << earlier.ToText();
    }
}
