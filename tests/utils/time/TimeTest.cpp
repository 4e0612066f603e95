/*
 * Checks CTime through its texts, arithmetic, comparison, patterns and file times. Cases sit in
 * tables, and a time is turned into a Fields record, so that one check covers hours, minutes,
 * seconds, milliseconds and sign. Tests of reading start from a known non-zero time, so a refused
 * text can be seen to leave it alone and a good one to replace it. Hour 24, minute 60 and second
 * 60 act as wildcards and are written XX. The sign is held apart from the magnitudes, and several
 * tests turn on which operations keep, set or ignore it.
 */
#include "utils/time/Time.h"
#include "utils/time/ZoneGuard.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <iterator>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

static_assert(std::is_trivially_copyable_v<CTime>, "times are copied as plain records");

namespace {

// The sign stands apart in positive, so the numbers are magnitudes: -3661.5 s is {1, 1, 1, 500,
// false}. They need not be normalised; 90 minutes or 1000 milliseconds can occur.
struct Fields
{
    int hours;
    int minutes;
    int seconds;
    int milliseconds;
    bool positive;
};

// Milliseconds are only reachable as hundredths; total milliseconds less the
// whole seconds gives them exactly.
Fields Read(const CTime& t)
{
    // Both totals are magnitudes, so the difference is not negative even for a negative time:
    // -01:02:03.45 gives 3723450 - 3723 * 1000 = 450.
    const auto ms = t.GetTotalMilliseconds() - t.GetSecondOfDay() * 1000;
    return {t.GetHours(), t.GetMinutes(), t.GetSeconds(), static_cast<int>(ms), t.IsPositive()};
}

// Puts all fields in one string, so that a mismatch prints both times whole rather than one
// differing number.
std::string Show(const Fields& f)
{
    return std::to_string(f.hours) + "h " + std::to_string(f.minutes) + "m " + std::to_string(f.seconds) + "s " +
           std::to_string(f.milliseconds) + "ms " + (f.positive ? "+" : "-");
}

void ExpectFields(const CTime& t, const Fields& want, const std::string& context)
{
    EXPECT_EQ(Show(Read(t)), Show(want)) << context;
}

// Builds a time from its parts, with the fraction in hundredths. A negative time is made by
// negating the total seconds, which normalises the fields: with positive false, 90 minutes would
// come out as 1 h 30 min. Wildcards therefore need positive left true.
CTime Make(int h, int m, int s, int hundredths, bool positive = true)
{
    CTime t(h, m, s);
    t.SetHundredths(hundredths);
    // The hundredths must be in place by now, because the negated total replaces all fields.
    if (!positive)
        t.SetFromSeconds(-t.GetTotalSeconds());
    return t;
}

// A value that no case produces by reading, so "unchanged" is visible.
const Fields kStart{7, 8, 9, 100, true};
CTime Start()
{
    // Ten hundredths are the 100 milliseconds of kStart, so the two must be changed together.
    return Make(7, 8, 9, 10);
}

} // namespace

// ---------------------------------------------------------------- user texts

struct UserTextCase
{
    const char* text;
    bool ok;
    Fields want; // ignored when !ok: the start value must be kept
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// UserTextCase; without it a case would be listed as raw bytes.
void PrintTo(const UserTextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class TimeUserText : public testing::TestWithParam<UserTextCase>
{
};

TEST_P(TimeUserText, ReadsOrLeavesUnchanged)
{
    const UserTextCase& c = GetParam();
    CTime t = Start();
    EXPECT_EQ(t.ParseUserText(c.text), c.ok) << c.text;
    // For a refused text kStart is expected, which catches a reader that stores the hours before
    // it meets the bad part.
    ExpectFields(t, c.ok ? c.want : kStart, std::string("text \"") + c.text + "\"");
}

// 59m120s is counted as 3540 + 120 = 3660 s and becomes 1:01:00, but 1h90m keeps its 90 minutes as
// typed. The length limits include the unit letters, so 120m has four characters and is refused.
// 12:30 is hours and minutes, while 2:30.25, with a fraction, is minutes and seconds. Digits after
// a point are a decimal fraction cut to milliseconds (2.99999 gives 999), but a fourth dashed
// group counts hundredths, so 1-2-3-4 ends in 40 ms.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeUserText,
    testing::Values(
        // seconds
        UserTextCase{"90s", true, {0, 1, 30, 0, true}}, UserTextCase{"010s", true, {0, 0, 10, 0, true}},
        UserTextCase{"0008s", true, {0, 0, 8, 0, true}}, UserTextCase{"3661s", true, {1, 1, 1, 0, true}},
        UserTextCase{"90061s", true, {25, 1, 1, 0, true}}, UserTextCase{"s", false, {}},
        UserTextCase{"99999999999s", false, {}},
        // minutes (one to three characters)
        UserTextCase{"90m", true, {1, 30, 0, 0, true}}, UserTextCase{"08m", true, {0, 8, 0, 0, true}},
        UserTextCase{"5m", true, {0, 5, 0, 0, true}}, UserTextCase{"120m", false, {}}, UserTextCase{"m", false, {}},
        // hours with optional minutes (one to six characters)
        UserTextCase{"2h", true, {2, 0, 0, 0, true}}, UserTextCase{"1h30m", true, {1, 30, 0, 0, true}},
        UserTextCase{"1h90m", true, {1, 90, 0, 0, true}}, UserTextCase{"1h30", true, {1, 30, 0, 0, true}},
        UserTextCase{"010h09m", false, {}}, UserTextCase{"10h09m", true, {10, 9, 0, 0, true}},
        UserTextCase{"h", false, {}}, UserTextCase{"hm", false, {}}, UserTextCase{"1hm", false, {}},
        UserTextCase{"h30m", false, {}},
        // minutes and seconds
        UserTextCase{"1m30s", true, {0, 1, 30, 0, true}}, UserTextCase{"1m30", true, {0, 1, 30, 0, true}},
        UserTextCase{"010m010s", true, {0, 10, 10, 0, true}}, UserTextCase{"1m90s", true, {0, 2, 30, 0, true}},
        UserTextCase{"59m120s", true, {1, 1, 0, 0, true}}, UserTextCase{"1ms", false, {}},
        UserTextCase{"m30s", false, {}},
        // hours, minutes and seconds (one to nine characters)
        UserTextCase{"1h2m3s", true, {1, 2, 3, 0, true}}, UserTextCase{"10h20m30s", true, {10, 20, 30, 0, true}},
        UserTextCase{"100h20m30s", false, {}}, UserTextCase{"1h30s", true, {1, 0, 30, 0, true}},
        UserTextCase{"1h2ms", false, {}}, UserTextCase{"1hs", false, {}},
        // clock forms, "," read as "."
        UserTextCase{"1:02:03.45", true, {1, 2, 3, 450, true}}, UserTextCase{"1:02:03,45", true, {1, 2, 3, 450, true}},
        UserTextCase{"1:02:03.5", true, {1, 2, 3, 500, true}}, UserTextCase{"1:02:03", true, {1, 2, 3, 0, true}},
        UserTextCase{"08:09:07", true, {8, 9, 7, 0, true}}, UserTextCase{"2:30.25", true, {0, 2, 30, 250, true}},
        UserTextCase{"12:30", true, {12, 30, 0, 0, true}}, UserTextCase{"12: 30", true, {12, 30, 0, 0, true}},
        UserTextCase{"1-2-3-4", true, {1, 2, 3, 40, true}}, UserTextCase{"2.5", true, {0, 0, 2, 500, true}},
        UserTextCase{"2.05", true, {0, 0, 2, 50, true}}, UserTextCase{"2.50", true, {0, 0, 2, 500, true}},
        UserTextCase{"2,5", true, {0, 0, 2, 500, true}}, UserTextCase{"2.123", true, {0, 0, 2, 123, true}},
        UserTextCase{"0.007", true, {0, 0, 0, 7, true}}, UserTextCase{"2.99999", true, {0, 0, 2, 999, true}},
        UserTextCase{".5", true, {0, 0, 0, 500, true}}, UserTextCase{".05", true, {0, 0, 0, 50, true}},
        UserTextCase{"90", true, {0, 0, 90, 0, true}}, UserTextCase{"010", true, {0, 0, 10, 0, true}},
        UserTextCase{"  90s\n", true, {0, 1, 30, 0, true}},
        // wildcards, as patterns are written
        UserTextCase{"XX:30:XX", true, {24, 30, 60, 0, true}}, UserTextCase{"XX:30", true, {24, 30, 0, 0, true}},
        UserTextCase{"14:XX:00.50", true, {14, 60, 0, 500, true}},
        UserTextCase{"XX-30-XX-05", true, {24, 30, 60, 50, true}}, UserTextCase{"XX", false, {}},
        UserTextCase{"XX.5", false, {}}, UserTextCase{"X:30", false, {}}, UserTextCase{"xx:30", false, {}},
        // not a time
        UserTextCase{"", false, {}}, UserTextCase{"   ", false, {}}, UserTextCase{"abc", false, {}},
        UserTextCase{"-5", false, {}}, UserTextCase{"+5", false, {}}, UserTextCase{"1:-5", false, {}},
        UserTextCase{"12:30abc", false, {}}, UserTextCase{"1.5.3", false, {}}, UserTextCase{"1:2:3:4", false, {}},
        UserTextCase{"2.", false, {}}, UserTextCase{".", false, {}}, UserTextCase{"99999999999", false, {}},
        UserTextCase{"1-2-3-9999", false, {}}, UserTextCase{"90S", false, {}}, UserTextCase{"1.5s", false, {}}));

TEST(TimeUserTextSign, TheSignFlagIsKept)
{
    CTime negative = Make(0, 0, 5, 0, false);
    ASSERT_FALSE(negative.IsPositive());
    // Operator text has no sign of its own, "-5" being refused, so a good read replaces the
    // magnitude and leaves the flag as it was.
    EXPECT_TRUE(negative.ParseUserText("90s"));
    ExpectFields(negative, {0, 1, 30, 0, false}, "90s into a negative time");
}

TEST(TimeUserTextSign, CStringAndConstruction)
{
    CTime t = Start();
    EXPECT_FALSE(t.ParseCString(nullptr));
    ExpectFields(t, kStart, "null text");
    EXPECT_TRUE(t.ParseCString("1h2m3s"));
    ExpectFields(t, {1, 2, 3, 0, true}, "C string");

    ExpectFields(CTime(std::string("1:02:03.45")), {1, 2, 3, 450, true}, "constructed from text");
    ExpectFields(CTime(std::string("no time")), {0, 0, 0, 0, true}, "constructed from a bad text");
}

// ---------------------------------------------------------------- storage texts

struct StorageCase
{
    const char* text;
    bool ok;
    Fields want;
};

void PrintTo(const StorageCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class TimeStorageText : public testing::TestWithParam<StorageCase>
{
};

TEST_P(TimeStorageText, ReadsOrLeavesUnchanged)
{
    const StorageCase& c = GetParam();
    // Storage text decides the sign in both directions: a leading minus makes a positive start
    // negative, and no minus makes a negative start positive. A refused text must keep even the
    // sign.
    for (bool startPositive : {true, false})
    {
        CTime t = Make(7, 8, 9, 10, startPositive);
        const Fields start{7, 8, 9, 100, startPositive};
        EXPECT_EQ(t.ParseText(c.text), c.ok) << c.text;
        ExpectFields(t, c.ok ? c.want : start,
                     std::string("text \"") + c.text + "\" into a " + (startPositive ? "positive" : "negative") +
                         " time");
    }
}

// Groups are stored as given, without carry: 00-90-00-00 keeps 90 minutes, and 00-00-59-100 keeps
// 100 hundredths, read as 1000 ms. Unlike in operator text, a fourth group after a colon is
// accepted. Hours and minutes are required; what else is left out comes from the start value,
// hence the 9 s and 100 ms wanted for 12:30. One leading minus is the sign, a second one is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeStorageText,
    testing::Values(StorageCase{"01-02-03-45", true, {1, 2, 3, 450, true}},
                    StorageCase{"-00-00-05-00", true, {0, 0, 5, 0, false}},
                    StorageCase{"-01-02-03-45", true, {1, 2, 3, 450, false}},
                    StorageCase{"XX-30-XX-00", true, {24, 30, 60, 0, true}},
                    StorageCase{"XX-XX-XX-00", true, {24, 60, 60, 0, true}},
                    StorageCase{"00-90-00-00", true, {0, 90, 0, 0, true}},
                    StorageCase{"00-00-59-100", true, {0, 0, 59, 1000, true}},
                    StorageCase{"08-09-07-08", true, {8, 9, 7, 80, true}},
                    StorageCase{"1:02:03.45", true, {1, 2, 3, 450, true}},
                    StorageCase{"1:02:03:45", true, {1, 2, 3, 450, true}},
                    // seconds and hundredths not given stay as they were
                    StorageCase{"12:30", true, {12, 30, 9, 100, true}},
                    StorageCase{"12-30-15", true, {12, 30, 15, 100, true}},
                    StorageCase{" 01-02-03-45 ", true, {1, 2, 3, 450, true}},
                    StorageCase{"", false, {}}, StorageCase{"-", false, {}}, StorageCase{"5", false, {}},
                    StorageCase{"abc", false, {}}, StorageCase{"0a-02-03-04", false, {}},
                    StorageCase{"01-02-03-04-05", false, {}}, StorageCase{"1.2.3.4", false, {}},
                    StorageCase{"01-02.03-04", false, {}}, StorageCase{"--00-00-05-00", false, {}},
                    StorageCase{"00-00-00-7000", false, {}}, StorageCase{"99999999999-00", false, {}}));

TEST(TimeStorageText, EveryWrittenTextReadsBackAsItself)
{
    CTime anyHour = Make(0, 30, 0, 0);
    anyHour.SetHours(CTime::kAnyHour);
    CTime anyMinuteAndSecond = Make(14, 0, 0, 5);
    anyMinuteAndSecond.SetMinutes(CTime::kAnyMinute);
    anyMinuteAndSecond.SetSeconds(CTime::kAnySecond);
    // The values cover both signs, fractions, unnormalised minutes, wildcards and more than a day:
    // 123456.78 s is 34:17:36.78. All are whole hundredths, the smallest step of the storage text,
    // so nothing is lost in writing.
    const std::vector<CTime> times = {
        CTime(),           Make(1, 2, 3, 45),        Make(0, 0, 5, 0, false), Make(23, 59, 59, 99, false),
        CTime(-0.25),      CTime(0, 90, 0),          anyHour,                 anyMinuteAndSecond,
        CTime(-3661.5),    CTime(123456.78),
    };
    for (const CTime& original : times)
    {
        const std::string text = original.ToStorageText();
        for (bool startPositive : {true, false})
        {
            // One of the two start signs is wrong for any original, so a reader that did not set
            // the sign would fail.
            CTime back = Make(7, 8, 9, 10, startPositive);
            EXPECT_TRUE(back.ParseText(text)) << text;
            EXPECT_TRUE(back.Equals(original)) << text << " read back as " << back.ToStorageText();
        }
    }
}

// ---------------------------------------------------------------- writing texts

TEST(TimeTexts, StorageText)
{
    // Hour 24 is the wildcard and is written XX; hour 100 in the table is a plain number and keeps
    // its three digits.
    CTime anyHour(24, 30, 0);
    const struct
    {
        CTime time;
        const char* want;
    } cases[] = {
        {Make(1, 2, 3, 45), "01-02-03-45"}, {Make(0, 0, 5, 0, false), "-00-00-05-00"}, {anyHour, "XX-30-00-00"},
        {CTime(0, 90, 0), "00-90-00-00"},   {CTime(100, 60, 60), "100-XX-XX-00"},      {CTime(), "00-00-00-00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.time.ToStorageText(), c.want);
}

TEST(TimeTexts, ClockText)
{
    const CTime t = Make(1, 2, 3, 45);
    const CTime negative = Make(1, 2, 3, 45, false);
    const CTime wild(24, 60, 60);
    const struct
    {
        const CTime* time;
        // These are the arguments of ToText in order. Hundredths count only together with seconds:
        // true, false, true gives 01:02, and with all three off just the minutes remain.
        bool hours, seconds, hundredths;
        const char* want;
    } cases[] = {
        {&t, true, true, true, "01:02:03.45"},  {&t, true, true, false, "01:02:03"},
        {&t, false, true, true, "02:03.45"},    {&t, false, true, false, "02:03"},
        {&t, true, false, true, "01:02"},       {&t, false, false, false, "02"},
        {&negative, true, true, true, "-01:02:03.45"}, {&wild, true, true, false, "XX:XX:XX"},
        {&wild, false, true, true, "XX:XX.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.time->ToText(c.hours, c.seconds, c.hundredths), c.want);
}

TEST(TimeTexts, DurationText)
{
    // Shows hours with minutes, minutes with seconds, or seconds alone, the last with a fraction
    // only if it is not zero. The choice follows the stored fields, not the total, so CTime(0, 0,
    // 90) stays 90s, while 59.9996 s is already 1 min 0 s once constructed. The sign is dropped:
    // -5.0 gives 5s.
    const struct
    {
        CTime time;
        const char* want;
    } cases[] = {
        {CTime(1, 2, 3), "1h2m"},     {CTime(0, 2, 0), "2m0s"},   {CTime(1.5), "1.50s"},
        {CTime(), "0s"},              {CTime(0.25), "0.25s"},     {CTime(5.0), "5s"},
        {CTime(-5.0), "5s"},          {CTime(0, 0, 90), "90s"},   {CTime(2, 0, 0), "2h0m"},
        {CTime(59.9996), "1m0s"},     {CTime(0.9996), "1s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.time.ToDurationText(), c.want) << c.time.ToStorageText();
}

TEST(TimeTexts, FormatIntoWritesNoSignAndStopsAtTheBuffer)
{
    char buffer[32];
    const CTime negative = Make(1, 2, 3, 45, false);
    char* end = negative.FormatInto(buffer, sizeof buffer, true);
    EXPECT_STREQ(buffer, "01:02:03.45");
    EXPECT_EQ(end, buffer + 11);
    EXPECT_EQ(*end, '\0');

    end = CTime(24, 30, 60).FormatInto(buffer, sizeof buffer, false);
    EXPECT_STREQ(buffer, "XX:30:XX");
    EXPECT_EQ(end, buffer + 8);

    // Only four of these five bytes are offered to FormatInto; the fifth keeps its # if the size
    // is obeyed.
    char small[5];
    std::fill(std::begin(small), std::end(small), '#');
    // Four bytes hold three characters and the terminator, so 01:02:03.45 is cut to 01: and the
    // returned pointer is at the terminator, not past it.
    end = negative.FormatInto(small, 4, true);
    EXPECT_STREQ(small, "01:");
    EXPECT_EQ(end, small + 3);
    EXPECT_EQ(small[4], '#');
}

TEST(TimeTexts, ClockTextsReadBackAsTyped)
{
    // What the clock and pattern texts write, the operator reader takes back.
    const std::vector<CTime> times = {CTime(14, 30, 0), CTime(24, 30, 60), CTime(24, 60, 60), Make(23, 59, 59, 99),
                                      CTime(0, 0, 0), CTime(8, 9, 7)};
    for (const CTime& original : times)
    {
        char buffer[32];
        original.FormatInto(buffer, sizeof buffer, true);
        CTime back = Start();
        EXPECT_TRUE(back.ParseCString(buffer)) << buffer;
        EXPECT_TRUE(back.Equals(original)) << buffer << " read as " << back.ToStorageText();

        // Without hundredths 23:59:59.99 is written 23:59:59, so the result is compared by hours,
        // minutes and seconds alone.
        const std::string text = original.ToText(true, true, false);
        CTime fromText = Start();
        EXPECT_TRUE(fromText.ParseUserText(text)) << text;
        EXPECT_TRUE(fromText.EqualsHms(original)) << text << " read as " << fromText.ToStorageText();
    }
}

// ---------------------------------------------------------------- arithmetic

TEST(TimeArithmetic, SetFromSeconds)
{
    // Seconds are rounded to the nearest millisecond as a whole, so the carry reaches the larger
    // fields: 59.9996 becomes 60000 ms and thus 1 min, and 86399.9999 becomes 24 h. Not-a-number
    // gives a positive zero.
    const struct
    {
        double seconds;
        Fields want;
    } cases[] = {
        {-3661.5, {1, 1, 1, 500, false}}, {59.9996, {0, 1, 0, 0, true}},   {3599.9996, {1, 0, 0, 0, true}},
        {86399.9999, {24, 0, 0, 0, true}}, {0.0004, {0, 0, 0, 0, true}},    {2.5, {0, 0, 2, 500, true}},
        {0.05, {0, 0, 0, 50, true}},      {52.22, {0, 0, 52, 220, true}},    {-0.25, {0, 0, 0, 250, false}},
        {0.0, {0, 0, 0, 0, true}},        {std::nan(""), {0, 0, 0, 0, true}},
    };
    for (const auto& c : cases)
    {
        // The non-zero start makes the zero and not-a-number rows prove that the old fields are
        // cleared.
        CTime t = Start();
        t.SetFromSeconds(c.seconds);
        ExpectFields(t, c.want, "seconds " + std::to_string(c.seconds));
    }

    // Too large a value stops at the largest 32-bit hour count, with minutes and seconds still
    // below 60.
    CTime huge(1e300);
    EXPECT_EQ(huge.GetHours(), std::numeric_limits<std::int32_t>::max());
    EXPECT_LT(huge.GetMinutes(), 60);
    EXPECT_LT(huge.GetSeconds(), 60);
    EXPECT_TRUE(CTime(-std::numeric_limits<double>::infinity()).GetHours() > 0);
}

TEST(TimeArithmetic, NoValueShowsAHundredHundredths)
{
    // Steps of 10 microseconds from 58 to 60 s pass two full seconds, the second of them a full
    // minute. A fraction rounded apart from the seconds would show 100 hundredths there; 58.9996
    // must become 59.000 as a whole.
    for (int i = 0; i <= 200000; ++i)
    {
        const double x = i * 0.00001 + 58.0;
        const CTime t(x);
        ASSERT_LT(t.GetHundredths(), 100) << x;
        ASSERT_LT(t.GetSeconds(), 60) << x;
        ASSERT_LT(t.GetMinutes(), 60) << x;
        // Rounding to whole milliseconds may move a value by half of one; the 1e-9 allows for
        // floating-point error.
        ASSERT_NEAR(t.GetTotalSeconds(), x, 0.0005 + 1e-9) << x;
    }
}

// The millisecond counts the cue fades use in place of times hold exactly
// what the times would: the rounding of a tick's position, the carry at a
// full second, the sign, the largest time and not-a-number, and the
// difference of two such counts taken through seconds, which is their
// plain difference.
TEST(TimeArithmetic, MillisecondCountsEqualTheTimes)
{
    std::vector<double> seconds = {0.0,    -0.0,   0.0004, 0.0005,  0.0015, 0.025,  0.9995,   59.9996, 3599.9999,
                                   -1.25,  -0.0004, 1e9,   1e300,   -1e300, 2.675,  123.4565, 7.0 / 3.0,
                                   std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed repeats the same values from run to run, though the distribution may differ
    // between standard libraries.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-4000.0, 4000.0);
    for (int i = 0; i < 20000; ++i)
        seconds.push_back(spread(random));
    for (int k = 1; k <= 2000; ++k)
        seconds.push_back(k * 0.025);
    for (double value : seconds) {
        const CTime time(value);
        const std::int64_t count = CTime::MillisecondsOfSeconds(value);
        EXPECT_EQ(count, time.GetSignedMilliseconds()) << value;
        // Compared exactly, without a tolerance, since a count can stand in for a time only if
        // both give the identical double.
        EXPECT_EQ(CTime::SecondsOfMilliseconds(count), time.GetTotalSeconds()) << value;
    }
    for (int i = 0; i < 5000; ++i) {
        CTime a(spread(random));
        const CTime b(spread(random));
        // Both counts go to seconds and their difference back to milliseconds. With inputs within
        // 4000 s the floating-point error is far below half a millisecond, so rounding returns the
        // exact integer.
        const std::int64_t difference = CTime::MillisecondsOfSeconds(
            CTime::SecondsOfMilliseconds(a.GetSignedMilliseconds()) - CTime::SecondsOfMilliseconds(b.GetSignedMilliseconds()));
        EXPECT_EQ(difference, a.GetSignedMilliseconds() - b.GetSignedMilliseconds());
        // This changes a, so the plain difference above must be taken first.
        a.SubtractInPlace(b);
        EXPECT_EQ(difference, a.GetSignedMilliseconds());
    }
}

TEST(TimeArithmetic, SumsDifferencesAndProducts)
{
    const CTime a = Make(0, 1, 30, 50);  // 90.5 s
    const CTime b = Make(0, 0, 45, 25);  // 45.25 s
    ExpectFields(a.Sum(b), {0, 2, 15, 750, true}, "sum");
    ExpectFields(a.Difference(b), {0, 0, 45, 250, true}, "difference");
    ExpectFields(b.Difference(a), {0, 0, 45, 250, false}, "negative difference");
    ExpectFields(CTime(2.0).Product(CTime(1.5)), {0, 0, 3, 0, true}, "product");
    EXPECT_DOUBLE_EQ(a.SecondsBetween(b), 45.25);
    EXPECT_DOUBLE_EQ(b.SecondsBetween(a), -45.25);

    CTime t = CTime(1.0);
    t.SubtractInPlace(CTime(3.0));
    ExpectFields(t, {0, 0, 2, 0, false}, "1 s - 3 s");
    t.AddInPlace(CTime(0, 1, 0));
    ExpectFields(t, {0, 0, 58, 0, true}, "-2 s + 60 s");
    t.MultiplyInPlace(-0.5);
    ExpectFields(t, {0, 0, 29, 0, false}, "58 s * -0.5");

    // Unnormalised fields come back normalised from arithmetic.
    CTime ninety(0, 90, 0);
    // Adding zero is enough to rewrite the fields, as the total of 5400 s is split anew.
    ninety.AddInPlace(CTime());
    ExpectFields(ninety, {1, 30, 0, 0, true}, "90 minutes normalised");
}

TEST(TimeArithmetic, DerivedQuantities)
{
    // Of the quantities read here only the total in seconds carries the sign; the others are
    // magnitudes.
    const CTime negative = Make(1, 2, 3, 45, false);
    EXPECT_DOUBLE_EQ(negative.GetTotalSeconds(), -3723.45);
    EXPECT_EQ(negative.GetTotalMilliseconds(), 3723450);
    EXPECT_EQ(negative.GetSecondOfDay(), 3723);
    // Wildcards count at face value, 86400 + 3600 + 60 = 90060, so the result can exceed a day.
    EXPECT_EQ(CTime(24, 60, 60).GetSecondOfDay(), 24 * 3600 + 3600 + 60);
    EXPECT_EQ(negative.GetHundredths(), 45);
}

TEST(TimeArithmetic, TimeOfDay)
{
    using namespace std::chrono;
    CTime t(-5.0);
    // Microseconds are cut, not rounded: 123999 gives 123 ms.
    t.SetFromTimeOfDay(hours(13) + minutes(45) + seconds(30) + microseconds(123999));
    ExpectFields(t, {13, 45, 30, 123, true}, "time of day");
    t.SetFromTimeOfDay(microseconds(0));
    ExpectFields(t, {0, 0, 0, 0, true}, "midnight");
    // Rounding would give hour 24, the wildcard; cutting keeps the end of the day at 23:59:59.999.
    t.SetFromTimeOfDay(hours(24) - microseconds(1));
    ExpectFields(t, {23, 59, 59, 999, true}, "last microsecond");
}

// ---------------------------------------------------------------- comparison

TEST(TimeCompare, ByTotalSecondsAndByFields)
{
    // The same 60 s in different fields. Order goes by total seconds, so each is less than or
    // equal to the other, yet Equals compares the fields and says they differ. Equality must not
    // be concluded from the order checks.
    const CTime minute(0, 1, 0);
    const CTime sixtySeconds(0, 0, 60);
    EXPECT_TRUE(minute.IsLessOrEqual(sixtySeconds));
    EXPECT_TRUE(sixtySeconds.IsLessOrEqual(minute));
    EXPECT_TRUE(minute.IsGreaterOrEqual(sixtySeconds));
    EXPECT_FALSE(minute.IsLess(sixtySeconds));
    EXPECT_FALSE(minute.IsGreater(sixtySeconds));
    EXPECT_FALSE(minute.Equals(sixtySeconds));
    EXPECT_TRUE(minute.Differs(sixtySeconds));

    const CTime negative(-10.0);
    const CTime positive(5.0);
    EXPECT_TRUE(negative.IsLess(positive));
    EXPECT_TRUE(positive.IsGreater(negative));
    EXPECT_FALSE(negative.Equals(CTime(10.0)));
    // EqualsHms ignores the sign here and the hundredths further down.
    EXPECT_TRUE(negative.EqualsHms(CTime(10.0)));
    EXPECT_FALSE(Make(1, 2, 3, 4).Equals(Make(1, 2, 3, 5)));
    EXPECT_TRUE(Make(1, 2, 3, 4).EqualsHms(Make(1, 2, 3, 5)));

    EXPECT_TRUE(CTime(1.5).IsLessThanSeconds(1.6));
    EXPECT_FALSE(CTime(1.5).IsLessThanSeconds(1.5));
    EXPECT_FALSE(CTime(1.5).IsLessThanSeconds(-2.0));
}

TEST(TimeCompare, Patterns)
{
    // Wildcard fields of the pattern are skipped and its other fields must match exactly, so
    // 14:XX:00 accepts 14:59:00 but not 14:59:01. The hundredths and sign of the time play no
    // part, as the row with -14:30:00.50 shows.
    CTime anyHourAt30(24, 30, 60);
    const struct
    {
        CTime pattern;
        CTime time;
        bool match;
    } cases[] = {
        {anyHourAt30, Make(14, 30, 59, 99), true},
        {anyHourAt30, CTime(3, 30, 0), true},
        {anyHourAt30, CTime(14, 31, 0), false},
        {CTime(14, 60, 0), CTime(14, 59, 0), true},
        {CTime(14, 60, 0), CTime(14, 59, 1), false},
        {CTime(14, 30, 0), Make(14, 30, 0, 50, false), true},
        {CTime(14, 30, 0), CTime(15, 30, 0), false},
        {CTime(24, 60, 60), CTime(0, 0, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTime::MatchesPattern(c.pattern, c.time), c.match)
            << c.pattern.ToStorageText() << " / " << c.time.ToStorageText();
}

// ---------------------------------------------------------------- file times

namespace {

// Creates a one-byte file in a temporary folder and dates it. The caller has to remove the folder,
// which is the parent of the returned path.
std::filesystem::path MakeFileAt(const std::string& name, std::time_t stamp)
{
    const auto dir = MakeTemporaryFolder("stagorin-time-");
    const auto path = dir / name;
    // The unnamed stream is closed at the end of this statement. It has to be, because a write
    // reaching the file after utime would set its time to now.
    std::ofstream(path) << "x";
    utimbuf times{stamp, stamp};
    utime(path.c_str(), &times);
    return path;
}

} // namespace

TEST(TimeFile, LocalTimeOfDayOfTheLastChange)
{
    // 2012-03-05 14:34:56 UTC (GNU date -u -d @1330958096).
    const auto path = MakeFileAt("a.txt", 1330958096);
    // POSIX zone strings count hours west of Greenwich as positive, so XYZ-3 is three hours ahead
    // of UTC (14 + 3 = 17) and ABC+5 five hours behind (14 - 5 = 9).
    const struct
    {
        const char* zone;
        Fields want;
    } cases[] = {
        {"UTC0", {14, 34, 56, 0, true}},
        {"XYZ-3", {17, 34, 56, 0, true}},
        {"ABC+5", {9, 34, 56, 0, true}},
    };
    for (const auto& c : cases)
    {
        ZoneGuard zone(c.zone);
        // Both the minus sign and the half second must be gone after the call, as the file stamp
        // has whole seconds.
        CTime t(-1.5);
        EXPECT_TRUE(t.SetFromFileTime(path.string()));
        ExpectFields(t, c.want, c.zone);
    }

    CTime t = Start();
    EXPECT_FALSE(t.SetFromFileTime((path.parent_path() / "missing.txt").string()));
    ExpectFields(t, kStart, "missing file");
    std::filesystem::remove_all(path.parent_path());
}
