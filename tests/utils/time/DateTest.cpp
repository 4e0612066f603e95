/*
 * Checks a calendar date whose fields can also be wildcards: year 2006, month 0 and day 0 stand
 * for any value in patterns. The cases cover how fields are limited when constructed, set or
 * parsed, the text forms, pattern matching, and the conversions to day numbers, milliseconds and
 * weekdays. Expected values come from the standard library's calendar, which ForEveryDay walks day
 * by day, and from fixed tables. Time zones are switched in some cases to show that weekdays and
 * file dates do not depend on them.
 */
#include "utils/time/Date.h"
#include "utils/time/ZoneGuard.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include <utime.h>

static_assert(std::is_trivially_copyable_v<CDate>, "dates are copied as plain records");

namespace {

using namespace std::chrono;

// Prints the raw fields without padding or X, so wildcards and out-of-range values stay visible
// and failures do not depend on the date's own text code.
std::string Ymd(const CDate& d)
{
    return std::to_string(d.GetYear()) + "/" + std::to_string(d.GetMonth()) + "/" + std::to_string(d.GetDay());
}

// Every day of the years the desk works with, from the C++ library's own
// civil calendar (not from the code under test).
template <typename F>
void ForEveryDay(int firstYear, int lastYear, F check)
{
    // Both ends are included, so the last year's 31 December is checked too.
    const sys_days last{year{lastYear} / December / 31};
    for (sys_days day{year{firstYear} / January / 1}; day <= last; day += days{1})
    {
        const year_month_day ymd{day};
        check(day, CDate(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                         static_cast<unsigned>(ymd.day())));
    }
}

} // namespace

TEST(Date, Construction)
{
    // Month and day are limited only from above; zero must survive, since it is the wildcard.
    const struct
    {
        CDate date;
        const char* want;
    } cases[] = {
        {CDate(), "2007/1/1"},
        {CDate(2012, 3, 5), "2012/3/5"},
        {CDate(2012, 13, 40), "2012/12/31"},
        {CDate(2012, 256 + 3, 256 + 5), "2012/3/5"},  // taken as 8-bit values
        {CDate(2012, 300, 300), "2012/12/31"},        // 44 after the cut, then held to 12 and 31
        {CDate(1999, 0, 0), "1999/0/0"},              // the year as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ymd(c.date), c.want);
}

TEST(Date, YearSetterHoldsTheRange)
{
    // Unlike the constructor, which keeps 1999 as given, the setter holds the year to 2006 through
    // 2037.
    const struct
    {
        int in;
        int want;
    } cases[] = {{2000, 2006}, {2006, 2006}, {2020, 2020}, {2037, 2037}, {2040, 2037}, {-5, 2006}};
    for (const auto& c : cases)
    {
        CDate d;
        d.SetYear(c.in);
        EXPECT_EQ(d.GetYear(), c.want) << c.in;
    }
    // These setters apply no calendar limit, only the 8-bit cut: 40 stays 40, and 300 becomes 300
    // - 256 = 44. The constructor would go on to cap them at 12 and 31.
    CDate d;
    d.SetMonth(40);
    d.SetDay(300);
    EXPECT_EQ(d.GetMonth(), 40u);
    EXPECT_EQ(d.GetDay(), 44u);
}

TEST(Date, ParseText)
{
    // Years are held to 2006 through 2037, and months and days to 12 and 31. A missing part does
    // not become a wildcard: "2010" ends up as 31 December and "2012-03" gets day 3. Text without
    // numbers gives the all-wildcard date.
    const struct
    {
        const char* text;
        const char* want;
    } cases[] = {
        {"2012-3-5", "2012/3/5"},    {"2012-03-05", "2012/3/5"},  {"2001-01-01", "2006/1/1"},
        {"2050-13-40", "2037/12/31"}, {"XXXX-06-XX", "2006/6/0"}, {"2010", "2010/12/31"},
        {"2012-03", "2012/3/3"},     {"2012-03-32", "2012/3/31"}, {"2012-03-31", "2012/3/31"},
        {"", "2006/0/0"},            {"abc", "2006/0/0"},         {"XXXX-XX-XX", "2006/0/0"},
    };
    for (const auto& c : cases)
    {
        // Starting from an unrelated date shows whether the parser replaced all three fields.
        CDate d(2015, 7, 20);
        d.ParseText(c.text);
        EXPECT_EQ(Ymd(d), c.want) << c.text;
    }
}

TEST(Date, ParseCString)
{
    // This parser follows other rules than ParseText. The year is not held to the range, so 2050
    // stays, a month of 13 is kept, a day of 40 becomes 0 instead of 31, and missing parts become
    // 0. Text after the day is ignored, and null reads like an empty text.
    const struct
    {
        const char* text;
        const char* want;
    } cases[] = {
        {"2012-03-05 14:30", "2012/3/5"}, {"2050-13-40", "2050/13/0"}, {"2012-03-31", "2012/3/31"},
        {"2012", "2012/0/0"},             {"2012-03", "2012/3/0"},     {"", "2006/0/0"},
        {"XXXX-06-XX", "2006/6/0"},       {nullptr, "2006/0/0"},       {"2012-XX-25", "2012/0/25"},
    };
    for (const auto& c : cases)
    {
        CDate d(2015, 7, 20);
        d.ParseCString(c.text);
        EXPECT_EQ(Ymd(d), c.want) << (c.text ? c.text : "(null)");
    }
}

TEST(Date, Texts)
{
    // Only the dashed form shows wildcards as X; the compact form writes the stored numbers, so
    // the all-wildcard date is 20060000.
    const struct
    {
        CDate date;
        const char* text;
        const char* compact;
    } cases[] = {
        {CDate(), "2007-01-01", "20070101"},
        {CDate(2006, 0, 0), "XXXX-XX-XX", "20060000"},
        {CDate(2012, 3, 5), "2012-03-05", "20120305"},
        {CDate(2006, 6, 0), "XXXX-06-XX", "20060600"},
        {CDate(2007, 12, 27), "2007-12-27", "20071227"},
        {CDate(2037, 0, 31), "2037-XX-31", "20370031"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.date.ToText(), c.text);
        EXPECT_EQ(c.date.ToCompactText(), c.compact);
        CDate back(2015, 7, 20);
        back.ParseText(c.text);
        EXPECT_FALSE(back.Differs(c.date)) << c.text;
    }
}

TEST(Date, Patterns)
{
    // Year 2006 matches any year, so this pattern must hit every 25 December and nothing a day or
    // a month away.
    const CDate christmas(2006, 12, 25);
    for (int y = 2007; y <= 2037; ++y)
    {
        EXPECT_TRUE(CDate::MatchesPattern(christmas, CDate(y, 12, 25))) << y;
        EXPECT_FALSE(CDate::MatchesPattern(christmas, CDate(y, 12, 24))) << y;
        EXPECT_FALSE(CDate::MatchesPattern(christmas, CDate(y, 11, 25))) << y;
    }
    EXPECT_TRUE(CDate::MatchesPattern(CDate(2012, 0, 0), CDate(2012, 5, 17)));
    EXPECT_FALSE(CDate::MatchesPattern(CDate(2012, 0, 0), CDate(2013, 5, 17)));
    EXPECT_TRUE(CDate::MatchesPattern(CDate(2006, 0, 0), CDate(2030, 1, 1)));
    EXPECT_TRUE(CDate::MatchesPattern(CDate(2012, 3, 5), CDate(2012, 3, 5)));
    // Wildcards count only in the first argument. A full date used as the pattern does not match a
    // wildcard value.
    EXPECT_FALSE(CDate::MatchesPattern(CDate(2012, 3, 5), CDate(2006, 0, 0)));
    EXPECT_FALSE(CDate(2012, 3, 5).Differs(CDate(2012, 3, 5)));
    EXPECT_TRUE(CDate(2012, 3, 5).Differs(CDate(2012, 3, 6)));
}

TEST(Date, DayIndex)
{
    // The index is 365 per year after 2006, plus 30 per month, plus the day. Years before 2006 add
    // nothing, so 1 January 2005 is 30 + 1 = 31. Days can share an index: 31 January gives 30 + 31
    // and 1 February gives 60 + 1, both 61 within their year.
    EXPECT_EQ(CDate(2007, 1, 1).GetDayIndex(), 365u + 30u + 1u);
    EXPECT_EQ(CDate(2006, 6, 15).GetDayIndex(), 6u * 30u + 15u);
    EXPECT_EQ(CDate(2005, 1, 1).GetDayIndex(), 31u);
    EXPECT_EQ(CDate(2012, 1, 31).GetDayIndex(), CDate(2012, 2, 1).GetDayIndex());

    // Rough, but never backwards through the real calendar, and any year first.
    unsigned previous = CDate(2006, 12, 31).GetDayIndex();
    // The widest step is at the turn of the year: 31 December is 360 + 31 = 391 and the next 1
    // January is 365 + 31 = 396, a step of 5.
    ForEveryDay(2007, 2037, [&](sys_days day, const CDate& d) {
        ASSERT_GE(d.GetDayIndex(), previous) << Ymd(d);
        ASSERT_LE(d.GetDayIndex() - previous, 6u) << Ymd(d) << " " << day.time_since_epoch().count();
        previous = d.GetDayIndex();
    });
}

TEST(Date, DayNumbersAndWeekdaysAgainstTheCivilCalendar)
{
    // A failed ASSERT leaves only this call of the lambda, so the walk goes on and later days can
    // report failures as well.
    ForEveryDay(2006, 2037, [](sys_days day, const CDate& d) {
        const auto sinceEpoch = day.time_since_epoch().count();
        // 2440588 is the Julian day number of 1 January 1970, which turns the library's days since
        // then into the numbers CDate uses.
        ASSERT_EQ(d.GetDayNumber(), sinceEpoch + 2440588) << Ymd(d);
        ASSERT_EQ(d.GetMillisecondsSince1970(), sinceEpoch * 86400000LL) << Ymd(d);
        ASSERT_EQ(d.GetWeekday(), static_cast<int>(weekday{day}.c_encoding())) << Ymd(d);
        // The constructor from a day number must undo GetDayNumber exactly.
        ASSERT_FALSE(CDate(d.GetDayNumber()).Differs(d)) << Ymd(d);
    });
}

TEST(Date, AgainstGnuDate)
{
    // date -u -d DAY +%w, and %s / 86400 + 2440588 for the Julian day number.
    const struct
    {
        // The columns can be checked against each other: 5 March 2012 is 2455992 - 2440588 = 15404
        // days after 1970 began, and 15404 * 86400000 = 1330905600000.
        CDate date;
        int weekday;
        std::int32_t dayNumber;
        std::int64_t milliseconds;
    } cases[] = {
        {CDate(2006, 1, 1), 0, 2453737, 1136073600000LL},  {CDate(2007, 1, 1), 1, 2454102, 1167609600000LL},
        {CDate(2008, 2, 29), 5, 2454526, 1204243200000LL}, {CDate(2012, 3, 5), 1, 2455992, 1330905600000LL},
        {CDate(2016, 12, 31), 6, 2457754, 1483142400000LL}, {CDate(2020, 6, 15), 1, 2459016, 1592179200000LL},
        {CDate(2024, 2, 29), 4, 2460370, 1709164800000LL}, {CDate(2030, 7, 4), 4, 2462687, 1909353600000LL},
        {CDate(2037, 12, 31), 4, 2465424, 2145830400000LL}, {CDate(2011, 11, 30), 3, 2455896, 1322611200000LL},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.date.GetWeekday(), c.weekday) << c.date.ToText();
        EXPECT_EQ(c.date.GetDayNumber(), c.dayNumber) << c.date.ToText();
        EXPECT_EQ(c.date.GetMillisecondsSince1970(), c.milliseconds) << c.date.ToText();
        EXPECT_EQ(Ymd(CDate(c.dayNumber)), Ymd(c.date));
    }
}

TEST(Date, DatesTheCalendarLacks)
{
    // Covers zero months and days, days past the month's end, and years outside 1400 to 9999. The
    // last entry would pass for 2006 if the year were cut to 16 bits.
    const CDate cases[] = {
        CDate(2012, 0, 5),  CDate(2012, 2, 30), CDate(2011, 2, 29), CDate(2012, 4, 31),
        CDate(2012, 3, 0),  CDate(0, 1, 1),     CDate(-4, 1, 1),    CDate(1399, 12, 31),
        CDate(10000, 1, 1), CDate(2006 + 65536, 1, 1),
    };
    for (const CDate& d : cases)
    {
        EXPECT_EQ(d.GetDayNumber(), CDate::kNoDayNumber) << Ymd(d);
        // Zero is also the count for 1 January 1970, so a caller that must tell the two apart has
        // to test the day number instead.
        EXPECT_EQ(d.GetMillisecondsSince1970(), 0) << Ymd(d);
    }
    // The setter is needed here because the constructor would turn 13 into 12.
    CDate month13;
    month13.SetMonth(13);
    EXPECT_EQ(month13.GetDayNumber(), CDate::kNoDayNumber);
    EXPECT_NE(CDate(2012, 2, 29).GetDayNumber(), CDate::kNoDayNumber);
    EXPECT_NE(CDate(1400, 1, 1).GetDayNumber(), CDate::kNoDayNumber);
    EXPECT_NE(CDate(9999, 12, 31).GetDayNumber(), CDate::kNoDayNumber);

    // 2232399 and 5373485 lie one step outside the accepted range, whose two ends are checked
    // below. Anything outside gives the default date.
    for (std::int32_t n : {-2, -1, 0, 1, 2232399, 5373485, 2147483647})
        EXPECT_EQ(Ymd(CDate(n)), "2007/1/1") << n;
    EXPECT_EQ(Ymd(CDate(2232400)), "1400/1/1");
    EXPECT_EQ(Ymd(CDate(5373484)), "9999/12/31");
}

TEST(Date, WeekdayOfWildcardsRollsOver)
{
    // Month 0 is December of the year before; day 0 the last of the month before.
    const struct
    {
        // For 2012/0/0, month 0 becomes December 2011 and day 0 then steps back to 30 November.
        // Such dates have a weekday even though they have no day number.
        CDate date;
        year_month_day same;
    } cases[] = {
        {CDate(2012, 0, 0), 2011y / November / 30},
        {CDate(2012, 3, 0), 2012y / February / 29},
        {CDate(2012, 0, 15), 2011y / December / 15},
        {CDate(2006, 0, 0), 2005y / November / 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.date.GetWeekday(), static_cast<int>(weekday{sys_days{c.same}}.c_encoding())) << Ymd(c.date);
    // The default year is 2007, so month 25 lies 24 months after January 2007. Only the setter
    // lets such a month through.
    CDate big;
    big.SetMonth(25);  // January two years on
    big.SetDay(1);
    EXPECT_EQ(big.GetWeekday(), static_cast<int>(weekday{sys_days{2009y / January / 1}}.c_encoding()));
}

TEST(Date, WeekdayIgnoresTheTimeZone)
{
    // The last zone moves its clocks forward at midnight on the second Sunday of March, which in
    // 2012 is the 11th. That day has no local midnight, so a weekday worked out through local time
    // could slip to a neighbouring day.
    for (const char* zone : {"UTC0", "XYZ-14", "ABC+12", "EST5EDT,M3.2.0/0,M11.1.0/0"})
    {
        ZoneGuard guard(zone);
        EXPECT_EQ(CDate(2012, 3, 5).GetWeekday(), 1) << zone;
        EXPECT_EQ(CDate(2012, 3, 11).GetWeekday(), 0) << zone;
        EXPECT_EQ(CDate(2037, 12, 31).GetWeekday(), 4) << zone;
    }
}

TEST(Date, WeekdayFollowsAChangedDate)
{
    // The date is changed in turn through each setter and both parsers, so a weekday remembered
    // from an earlier value would be noticed.
    CDate d(2012, 3, 5);
    EXPECT_EQ(d.GetWeekday(), 1);
    d.SetDay(6);
    EXPECT_EQ(d.GetWeekday(), 2);
    d.SetMonth(4);
    EXPECT_EQ(d.GetWeekday(), 5);  // 2012-04-06
    d.SetYear(2013);
    EXPECT_EQ(d.GetWeekday(), 6);  // 2013-04-06
    d.ParseText("2012-03-05");
    EXPECT_EQ(d.GetWeekday(), 1);
    d.ParseCString("2012-03-06");
    EXPECT_EQ(d.GetWeekday(), 2);

    const CDate copy = d;
    EXPECT_EQ(copy.GetWeekday(), 2);
}

TEST(Date, WeekdayNames)
{
    const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(WeekdayName(i), names[i]);
    // Numbers outside 0 to 6 give an empty name instead of reading past the table.
    EXPECT_EQ(WeekdayName(-1), "");
    EXPECT_EQ(WeekdayName(7), "");
    EXPECT_EQ(WeekdayName(255), "");
}

TEST(Date, FileDateIsUniversalTime)
{
    const auto dir = MakeTemporaryFolder("stagorin-date-");
    const auto path = dir / "a.txt";
    // The temporary stream closes at the end of this statement. The write must be finished before
    // utime runs, or it would replace the times set there.
    std::ofstream(path) << "x";
    // 2007-12-31 23:59:59 UTC (GNU date -u -d @1199145599); already 2008 east of Greenwich.
    utimbuf times{1199145599, 1199145599};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    // At XYZ-3 the local time is already 02:59:59 on 1 January 2008, yet the date must stay 31
    // December 2007.
    for (const char* zone : {"UTC0", "XYZ-3", "ABC+5"})
    {
        ZoneGuard guard(zone);
        CDate d;
        EXPECT_TRUE(d.SetFromFileTime(path.string()));
        EXPECT_EQ(Ymd(d), "2007/12/31") << zone;
        EXPECT_EQ(d.GetWeekday(), 1) << zone;
    }
    // A missing file is reported through the return value and leaves the date unchanged.
    CDate kept(2015, 7, 20);
    EXPECT_FALSE(kept.SetFromFileTime((dir / "missing").string()));
    EXPECT_EQ(Ymd(kept), "2015/7/20");
    std::filesystem::remove_all(dir);
}
