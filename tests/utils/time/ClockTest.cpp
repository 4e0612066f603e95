/*
 * Checks a clock that holds a local date and time and can be read while other threads update it.
 * Most cases set a POSIX time zone through ZoneGuard, feed the clock a fixed instant with
 * UpdateAt, and compare the resulting text; one compares Update with the system clock instead. The
 * last case runs writer and reader threads on one shared clock and counts values that belong to
 * neither of the two instants written.
 */
#include "utils/time/Clock.h"
#include "utils/time/ZoneGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

// The time text ends in hundredths, so the milliseconds are added to show the third digit: 123 ms
// gives ".12 ms123". The 987 microseconds left over in kInstant must be dropped, as rounding would
// give 124.
std::string Show(const CDateAndTime& dt)
{
    return dt.GetDate().ToText() + " " + dt.GetTime().ToText(true, true, true) + " ms" +
           std::to_string(dt.GetTime().GetTotalMilliseconds() % 1000);
}

// 2012-03-05 14:34:56 UTC is 1330958096 (GNU date -u -d @1330958096).
const system_clock::time_point kInstant = system_clock::time_point{seconds{1330958096}} + microseconds{123987};

} // namespace

TEST(Clock, UpdateTakesTheLocalDateAndTime)
{
    // POSIX zone strings count hours west of Greenwich as positive. XYZ-10 is therefore ten hours
    // ahead, taking 14:34 to 00:34 the next day, and ABC+15 is fifteen behind, giving 23:34 the
    // day before. 5 March lies before the last Sunday of March, so the CET row is still one hour
    // ahead.
    const struct
    {
        const char* zone;
        const char* want;
    } cases[] = {
        {"UTC0", "2012-03-05 14:34:56.12 ms123"},
        {"XYZ-10", "2012-03-06 00:34:56.12 ms123"},
        {"ABC+15", "2012-03-04 23:34:56.12 ms123"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2012-03-05 15:34:56.12 ms123"},
    };
    for (const auto& c : cases)
    {
        ZoneGuard zone(c.zone);
        CClock clock;
        clock.UpdateAt(kInstant);
        EXPECT_EQ(Show(clock), c.want) << c.zone;
        EXPECT_TRUE(clock.GetTime().IsPositive());
    }
}

TEST(Clock, UpdateReadsTheSystemClock)
{
    ZoneGuard zone("UTC0");
    CClock clock;
    // The clock keeps whole milliseconds. Without the floor, a reading taken within the same
    // millisecond could come out earlier than this bound.
    const auto before = floor<milliseconds>(system_clock::now());
    clock.Update();
    const auto after = system_clock::now();

    const CDate d = clock.GetDate();
    const CTime t = clock.GetTime();
    // With the zone at UTC0 the local date is also the UTC date, so adding the milliseconds of the
    // day gives back the instant that was read.
    const sys_days day{year{d.GetYear()} / month{d.GetMonth()} / static_cast<int>(d.GetDay())};
    const auto read = day + milliseconds{t.GetTotalMilliseconds()};
    EXPECT_LE(before, read);
    EXPECT_LE(read, after);
}

TEST(Clock, SettersChangeOnlyWhatDiffers)
{
    CClock clock;
    clock.SetDate(CDate(2012, 3, 5));
    clock.SetTime(CTime(14, 30, 0));
    EXPECT_EQ(clock.ToText(), "2012-03-05 14:30:00");

    clock.SetDate(CDate(2012, 3, 5));
    EXPECT_EQ(clock.GetDate().GetWeekday(), 1);
    clock.SetDate(CDate(2012, 3, 6));
    EXPECT_EQ(clock.GetDate().GetWeekday(), 2);

    // 14:30:00 is 52200 seconds; negated, it must keep its sign in the clock and leave the date
    // alone.
    CTime negative(14, 30, 0);
    negative.SetFromSeconds(-negative.GetTotalSeconds());
    clock.SetTime(negative);
    EXPECT_EQ(clock.ToText(), "2012-03-06 -14:30:00");
}

TEST(Clock, CopiesCarryDateAndTime)
{
    ZoneGuard zone("UTC0");
    CClock clock;
    clock.UpdateAt(kInstant);

    const CClock copy = clock;
    EXPECT_EQ(Show(copy), Show(clock));
    CClock assigned;
    assigned = clock;
    EXPECT_EQ(Show(assigned), Show(clock));
    const CDateAndTime plain = clock;
    EXPECT_EQ(Show(plain), Show(clock));
    CDateAndTime plainAssigned;
    plainAssigned = clock;
    EXPECT_EQ(Show(plainAssigned), Show(clock));
    // Thirty hours after 14:34 on the 5th is 20:34 on the 6th. The source clock must stay where it
    // was, which shows that the copy shares no state with it.
    assigned.UpdateAt(kInstant + hours(30));
    EXPECT_EQ(Show(assigned), "2012-03-06 20:34:56.12 ms123");
    EXPECT_EQ(Show(clock), "2012-03-05 14:34:56.12 ms123");

    // The frame timer's measure: milliseconds between two readings.
    EXPECT_EQ(CDateAndTime::MillisecondsSince(assigned, clock), 30u * 3600000u);
}

TEST(Clock, ReadersNeverSeeAHalfWrittenValue)
{
    // Two writers (as the frame timer and the scheduler) flip the clock across
    // midnight while readers take dates, times and whole copies.
    ZoneGuard zone("UTC0");
    // The two instants lie 10 ms apart but differ in both date and time, so a mix of one's date
    // with the other's time matches neither text.
    const auto beforeMidnight = system_clock::time_point{seconds{1331078399}} + microseconds{990000};
    const auto afterMidnight = system_clock::time_point{seconds{1331078400}};
    const std::string textBefore = "2012-03-06 23:59:59";
    const std::string textAfter = "2012-03-07 00:00:00";
    const std::string dateBefore = "2012-03-06";
    const std::string dateAfter = "2012-03-07";
    const CTime timeBefore = [] {
        CTime t(23, 59, 59);
        t.SetHundredths(99);
        return t;
    }();
    const CTime timeAfter(0, 0, 0);

    const CDateAndTime minuteBefore(CDate(2012, 3, 6), CTime(23, 59, 0));

    CClock clock;
    clock.UpdateAt(beforeMidnight);
    // Readers only count mismatches here; the expectations run on the main thread once the threads
    // are joined.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};

    std::vector<std::thread> threads;
    // The writer number is captured by value because the loop variable changes while the threads
    // run. It shifts the parity, so the two writers start on opposite instants.
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < 100000; ++i)
                clock.UpdateAt((i + w) % 2 ? beforeMidnight : afterMidnight);
        });
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            while (!stop.load())
            {
                // One copy must hold a date and time from the same update. The separate GetDate
                // and GetTime calls below may straddle an update, so each is checked only on its
                // own.
                const CDateAndTime snapshot = clock;
                const std::string text = snapshot.ToText();
                if (text != textBefore && text != textAfter)
                    ++torn;
                const std::string date = clock.GetDate().ToText();
                if (date != dateBefore && date != dateAfter)
                    ++torn;
                const CTime time = clock.GetTime();
                if (!time.Equals(timeBefore) && !time.Equals(timeAfter))
                    ++torn;
                // A pair torn across midnight would be a day off, or nothing.
                CClock copy(clock);
                // From 23:59:00 the two valid distances are 59990 and 60000 ms. The new date with
                // the old time would add a whole day, and the old date with 00:00:00 would lie
                // before the reference and give 0.
                const std::uint32_t since = CDateAndTime::MillisecondsSince(copy, minuteBefore);
                if (since != 59990u && since != 60000u)
                    ++torn;
                ++reads;
            }
        });
    // The first two threads are the writers, which end by themselves. The readers loop until stop
    // is set, so joining one of them before that would wait forever.
    threads[0].join();
    threads[1].join();
    stop = true;
    for (std::size_t i = 2; i < threads.size(); ++i)
        threads[i].join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
