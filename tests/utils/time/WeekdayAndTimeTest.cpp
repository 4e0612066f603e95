/*
 * Checks a value that joins a set of weekdays, held as one bit per day, with a time of day. The
 * tests build such values directly, from text or from a calendar date, then compare the day mask,
 * the time fields or the text that comes out. Tables of cases drive most tests, and a round trip
 * ties the writing of text to the reading of it. Hour 24 and minute or second 60 act as wildcards,
 * written as XX, and matching gives them meaning on the pattern's side.
 */
#include "utils/time/WeekdayAndTime.h"

#include "utils/time/DateAndTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Bit n stands for day n with Sunday as bit 0, so Monday is 2 and Saturday is 64. Days combine
// with a bitwise OR.
constexpr uint8_t Day(int day) { return static_cast<uint8_t>(1u << day); }
constexpr int kSunday = 0, kMonday = 1, kWednesday = 3, kThursday = 4, kFriday = 5, kSaturday = 6;

// Fields are not padded and wildcards stay raw numbers, so 12:XX:XX comes out as 12:60:60 and a
// failed case shows the stored values.
std::string Hms(const CTime& time)
{
    return std::to_string(time.GetHours()) + ":" + std::to_string(time.GetMinutes()) + ":" +
           std::to_string(time.GetSeconds());
}
}

TEST(WeekdayAndTime, DefaultIsMidnightOnNoDay)
{
    const CWeekdayAndTime value;
    EXPECT_EQ(value.GetDays(), 0);
    EXPECT_EQ(value.ToText(), "Never 00:00:00");
}

TEST(WeekdayAndTime, DaysSetAndClearOneByOne)
{
    CWeekdayAndTime value;
    value.SetDay(kMonday, true);
    value.SetDay(kFriday, true);
    // Setting a day twice must leave it set, so the mask stays 2 | 32 = 34; a toggle would drop
    // Monday here.
    value.SetDay(kMonday, true);
    EXPECT_EQ(value.GetDays(), Day(kMonday) | Day(kFriday));
    EXPECT_TRUE(value.IsDaySet(kFriday));
    EXPECT_FALSE(value.IsDaySet(kSunday));
    value.SetDay(kMonday, false);
    EXPECT_EQ(value.GetDays(), Day(kFriday));
    // Day numbers outside 0 to 6 are ignored: the mask keeps only Friday, and asking about day 7
    // gives false.
    value.SetDay(7, true);
    value.SetDay(-1, true);
    EXPECT_EQ(value.GetDays(), Day(kFriday));
    EXPECT_FALSE(value.IsDaySet(7));
}

TEST(WeekdayAndTime, ToText)
{
    struct Case {
        uint8_t days;
        CTime time;
        std::string text;
    };
    // Named sets and single days are spelled in full, while other sets join two-letter forms from
    // Sunday on, whatever order the bits were combined in. Each time field turns to XX by itself,
    // as in XX:00:XX.
    const std::vector<Case> cases = {
        {CWeekdayAndTime::kWeekdays, CTime(7, 30, 0), "Weekdays 07:30:00"},
        {CWeekdayAndTime::kWeekend, CTime(23, 59, 59), "Weekend 23:59:59"},
        {CWeekdayAndTime::kEveryday, CTime(0, 0, 0), "Everyday 00:00:00"},
        {CWeekdayAndTime::kNever, CTime(1, 2, 3), "Never 01:02:03"},
        {Day(kMonday) | Day(kWednesday), CTime(12, 60, 60), "MoWe 12:XX:XX"},
        {Day(kMonday), CTime(22, 0, 0), "Monday 22:00:00"},
        {Day(kSaturday), CTime(24, 0, 60), "Saturday XX:00:XX"},
        {Day(kSaturday) | Day(kSunday) | Day(kThursday), CTime(9, 5, 0), "SuThSa 09:05:00"},
        {127 & ~Day(kWednesday), CTime(9, 5, 0), "SuMoTuThFrSa 09:05:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWeekdayAndTime(c.time, c.days).ToText(), c.text);

    // A negative time or hundredths are not part of the text.
    CTime time(0, 0, 5);
    time.SetHundredths(50);
    // The text for -5.5 seconds is 00:00:05: the sign is dropped and the half second is cut, not
    // rounded up.
    time.SetFromSeconds(-5.5);
    EXPECT_EQ(CWeekdayAndTime(time, Day(kSunday)).ToText(), "Sunday 00:00:05");
}

TEST(WeekdayAndTime, FromText)
{
    struct Case {
        std::string text;
        uint8_t days;
        std::string hms;  // hours:minutes:seconds afterwards
    };
    // Every read starts from Friday at 08:09:10.
    const std::vector<Case> cases = {
        {"Weekdays 07:30:00", 62, "7:30:0"},
        {"Weekend 23:59:59", 65, "23:59:59"},
        {"Everyday 00:00:00", 127, "0:0:0"},
        {"Never 01:02:03", 0, "1:2:3"},
        {"MoWeFr 18:00:00", Day(kMonday) | Day(kWednesday) | Day(kFriday), "18:0:0"},
        {"Monday 09:00:00", Day(kMonday), "9:0:0"},
        // The rest of a full name must not read as further days.
        {"Saturday 10:00:00", Day(kSaturday), "10:0:0"},
        {"Thursday 10:00:00", Day(kThursday), "10:0:0"},
        {"Wednesday 10:00:00", Day(kWednesday), "10:0:0"},
        {"Weekdays 12:00:XX", 62, "12:0:60"},
        {"MoWe 12:XX:XX", Day(kMonday) | Day(kWednesday), "12:60:60"},
        {"Su XX-30-00-00", Day(kSunday), "24:30:0"},   // the storage form reads too
        {"Weekdays 1:2:3", 62, "1:2:3"},
        {"moWe 12:00:00", Day(kWednesday), "12:0:0"},  // day forms are case-sensitive
        {"everyday 12:00:00", 0, "12:0:0"},            // set names are case-sensitive too
        {"Monday", Day(kMonday), "8:9:10"},            // no time: it stays
        {"Weekend", 65, "8:9:10"},
        {"", 0, "8:9:10"},
        {"12:00:00", 0, "12:0:0"},
        {"MoMo 06:00:00", Day(kMonday), "6:0:0"},
    };
    for (const Case& c : cases) {
        // The start value differs from the defaults to show what a read replaces. The days are
        // always overwritten, even with 0 for an empty text, but the time stays at 8:9:10 when the
        // text has none.
        CWeekdayAndTime value(CTime(8, 9, 10), Day(kFriday));
        value.FromText(c.text);
        EXPECT_EQ(value.GetDays(), c.days) << c.text;
        EXPECT_EQ(Hms(value.GetTime()), c.hms) << c.text;
    }
}

TEST(WeekdayAndTime, EveryDaySetReadsBackFromItsText)
{
    // Covers all 128 masks with four times each, so named sets, single days and mixed sets all
    // pass through the text.
    for (int days = 0; days < 128; ++days) {
        for (const CTime& time : {CTime(0, 0, 0), CTime(23, 59, 59), CTime(24, 60, 60), CTime(12, 60, 7)}) {
            const CWeekdayAndTime original(time, static_cast<uint8_t>(days));
            // The copy starts with other contents, so a read that changed nothing could not pass.
            CWeekdayAndTime copy(CTime(5, 5, 5), 0);
            copy.FromText(original.ToText());
            EXPECT_TRUE(copy == original) << original.ToText();
        }
    }
}

TEST(WeekdayAndTime, Matches)
{
    struct Case {
        const char* pattern;
        const char* value;
        bool matches;
    };
    // A match needs a shared day and an agreeing time. SuMo is 3 and MoTu is 6, and 3 & 6 = 2
    // leaves Monday in common; Never is 0 and shares nothing, even with a time of all wildcards.
    const std::vector<Case> cases = {
        {"Weekdays 12:00:XX", "Monday 12:00:00", true},
        {"Weekdays 12:00:XX", "Friday 12:00:59", true},
        {"Weekdays 12:00:XX", "Saturday 12:00:30", false},
        {"Weekdays 12:00:XX", "Monday 12:01:00", false},
        {"MoWe XX:XX:XX", "Wednesday 03:04:05", true},
        {"Everyday 07:30:00", "Sunday 07:30:00", true},
        {"Everyday 07:30:00", "Sunday 07:30:01", false},
        {"Never XX:XX:XX", "Sunday 07:30:00", false},  // no shared day
        {"Monday 12:00:00", "Never 12:00:00", false},
        {"SuMo 12:00:00", "MoTu 12:00:00", true},      // one shared day is enough
    };
    for (const Case& c : cases) {
        CWeekdayAndTime pattern, value;
        pattern.FromText(c.pattern);
        value.FromText(c.value);
        EXPECT_EQ(CWeekdayAndTime::Matches(pattern, value), c.matches) << c.pattern << " / " << c.value;
    }
    // The wildcards count on the pattern's side only.
    CWeekdayAndTime pattern, value;
    // Here the value holds minute 60 and second 60 against the pattern's plain zeros, so they
    // count as different.
    pattern.FromText("Monday 12:00:00");
    value.FromText("Monday 12:XX:XX");
    EXPECT_FALSE(CWeekdayAndTime::Matches(pattern, value));
}

TEST(WeekdayAndTime, BytesAfterTheDaySetAreZero)
{
    const CWeekdayAndTime value(CTime(1, 2, 3), 62);
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    // The check starts after the time and the one byte of the day set. Bytes left unset there
    // could make raw copies of equal values differ.
    for (size_t i = sizeof(CTime) + 1; i < sizeof value; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(WeekdayAndTime, FromClockTakesTheTimeOfDayAndTheWeekday)
{
    struct Case {
        CDate date;
        int weekday;
    };
    // The dates include a leap day and a Sunday, whose bit is the lowest one, next to the Monday
    // that follows it.
    const std::vector<Case> cases = {
        {CDate(2012, 3, 5), kMonday},
        {CDate(2012, 3, 4), kSunday},
        {CDate(2024, 2, 29), kThursday},
        {CDate(2037, 12, 26), kSaturday},
    };
    CTime time(14, 30, 15);
    time.SetHundredths(42);
    for (const Case& c : cases) {
        // The date survives only as its weekday, giving a mask with exactly one bit: 5 March 2012
        // becomes 2.
        const CWeekdayAndTime value = CWeekdayAndTime::FromClock(CDateAndTime(c.date, time));
        EXPECT_EQ(value.GetDays(), Day(c.weekday)) << c.date.ToText();
        EXPECT_TRUE(value.GetTime().Equals(time)) << c.date.ToText();
    }
}
