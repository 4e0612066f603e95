/*
 * Checks CTimecode, a count of hours, minutes, seconds and frames with a rate type, and its
 * conversion to and from CTime. Sums and differences carry or borrow at the rate of the left
 * operand and wrap at 24 hours, while setters and single steps stop at fixed limits whatever the
 * rate. Values are mostly built by the helper Tc and compared as written text, which shows the
 * four fields but not the rate type, so some tests check that separately.
 */
#include "utils/time/Timecode.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::is_trivially_copyable_v<CTimecode>, "timecodes are copied as plain records");

namespace {

// Goes through the setters, so a frame out of range would be ignored and leave 0. The default type
// 3 means 30 frames per second. Frame 29 is accepted for rate 0 too, which some step cases rely
// on.
CTimecode Tc(unsigned h, unsigned m, unsigned s, unsigned f, int rate = 3)
{
    CTimecode tc;
    tc.SetHours(h);
    tc.SetMinutes(m);
    tc.SetSeconds(s);
    tc.SetFrames(f);
    tc.SetRateType(rate);
    return tc;
}

// The last argument counts hundredths: 45 stands for 450 ms.
CTime TimeMs(int h, int m, int s, int hundredths)
{
    CTime t(h, m, s);
    t.SetHundredths(hundredths);
    return t;
}

} // namespace

TEST(Timecode, FramesPerSecond)
{
    EXPECT_EQ(TimecodeFramesPerSecond(0), 24);
    EXPECT_EQ(TimecodeFramesPerSecond(1), 25);
    EXPECT_EQ(TimecodeFramesPerSecond(2), 30);
    EXPECT_EQ(TimecodeFramesPerSecond(3), 30);
    EXPECT_EQ(TimecodeFramesPerSecond(-1), 30);
    EXPECT_EQ(TimecodeFramesPerSecond(99), 30);
    EXPECT_EQ(CTimecode().GetRateType(), 3);
    EXPECT_EQ(CTimecode().ToText(), "00:00:00:00");
}

TEST(Timecode, Add)
{
    // Frames carry at the rate: 20 + 10 = 30 is 1 s 6 frames at 24, 1 s 5 at 25 and 1 s 0 at 30.
    // Hours wrap at 24, so twice 20:50:50, which is 41:41:40, is written 17:41:40.
    const struct
    {
        int rate;
        CTimecode a, b;
        const char* want;
    } cases[] = {
        {3, Tc(23, 59, 59, 29), Tc(0, 0, 0, 1), "00:00:00:00"},
        {0, Tc(0, 0, 0, 20), Tc(0, 0, 0, 10), "00:00:01:06"},
        {1, Tc(0, 0, 0, 20), Tc(0, 0, 0, 10), "00:00:01:05"},
        {3, Tc(0, 0, 0, 20), Tc(0, 0, 0, 10), "00:00:01:00"},
        {3, Tc(0, 0, 59, 29), Tc(0, 0, 0, 1), "00:01:00:00"},
        {3, Tc(0, 59, 59, 29), Tc(0, 0, 0, 1), "01:00:00:00"},
        {0, Tc(0, 0, 0, 23), Tc(0, 0, 0, 29), "00:00:02:04"},  // two carries at 24 per second
        {3, Tc(10, 20, 30, 15), Tc(1, 2, 3, 4), "11:22:33:19"},
        {3, Tc(20, 50, 50, 0), Tc(20, 50, 50, 0), "17:41:40:00"},
    };
    for (const auto& c : cases)
    {
        CTimecode t = c.a;
        // Only the left operand gets the rate of the row; the right one stays at type 3, and the
        // sum must follow the left.
        t.SetRateType(c.rate);
        t.AddInPlace(c.b);
        EXPECT_EQ(t.ToText(), c.want) << c.a.ToText() << " + " << c.b.ToText() << " at rate " << c.rate;
        EXPECT_EQ(t.GetRateType(), c.rate);
    }
}

TEST(Timecode, Subtract)
{
    // A missing frame borrows a second: 0 - 1 gives 23, 24 or 29, depending on the rate. Below
    // zero the result wraps to the end of the day, so 0 minus one frame is 23:59:59:29.
    const struct
    {
        int rate;
        CTimecode a, b;
        const char* want;
    } cases[] = {
        {3, Tc(0, 0, 1, 0), Tc(0, 0, 0, 1), "00:00:00:29"},
        {0, Tc(0, 0, 1, 0), Tc(0, 0, 0, 1), "00:00:00:23"},
        {1, Tc(0, 0, 1, 0), Tc(0, 0, 0, 1), "00:00:00:24"},
        {3, Tc(0, 0, 0, 0), Tc(0, 0, 0, 1), "23:59:59:29"},
        {3, Tc(1, 0, 0, 0), Tc(0, 0, 0, 1), "00:59:59:29"},
        {3, Tc(10, 20, 30, 15), Tc(1, 2, 3, 4), "09:18:27:11"},
        {3, Tc(10, 20, 30, 15), Tc(10, 20, 30, 15), "00:00:00:00"},
        {3, Tc(0, 0, 0, 0), Tc(23, 59, 59, 29), "00:00:00:01"},
    };
    for (const auto& c : cases)
    {
        CTimecode t = c.a;
        t.SetRateType(c.rate);
        t.SubtractInPlace(c.b);
        EXPECT_EQ(t.ToText(), c.want) << c.a.ToText() << " - " << c.b.ToText() << " at rate " << c.rate;
    }
}

TEST(Timecode, AddThenSubtractGivesBackTheStart)
{
    // Type 2 is left out because it has the same 30 frames as type 3.
    for (int rate : {0, 1, 3})
    {
        const int fps = TimecodeFramesPerSecond(rate);
        // fps - 1 is the last frame at each rate, so it carries from any start frame but 0.
        const std::vector<CTimecode> steps = {Tc(0, 0, 0, 1), Tc(0, 0, 1, static_cast<unsigned>(fps - 1)),
                                              Tc(1, 59, 59, 0), Tc(23, 0, 0, 5)};
        // A step one second short of an hour moves all fields at once: 00:59:59, 01:59:58 and so
        // on. As 3600 divides by 24, 25 and 30, start % fps gives 00:59:59 the last frame at each
        // rate.
        for (unsigned start = 0; start < 24 * 3600; start += 3599)
        {
            const CTimecode origin = Tc(start / 3600, start / 60 % 60, start % 60, start % fps, rate);
            for (const CTimecode& step : steps)
            {
                CTimecode t = origin;
                t.AddInPlace(step);
                t.SubtractInPlace(step);
                // Equals also compares the rate type, so this shows that neither call takes over
                // type 3 from the step.
                ASSERT_TRUE(t.Equals(origin)) << origin.ToText() << " +- " << step.ToText() << " rate " << rate;
            }
        }
    }
}

TEST(Timecode, ToTimeUsesTheRateTables)
{
    // frame * 100 / 24 rounded to the nearest hundredth, halves upward: frame 3 is 12.5 and
    // becomes 13.
    const int at24[] = {0,  4,  8,  13, 17, 21, 25, 29, 33, 38, 42, 46,
                        50, 54, 58, 63, 67, 71, 75, 79, 83, 88, 92, 96};
    const int at30[] = {0,  3,  7,  10, 13, 17, 20, 23, 27, 30, 33, 37, 40, 43, 47,
                        50, 53, 57, 60, 63, 67, 70, 73, 77, 80, 83, 87, 90, 93, 97};
    // All rates run to frame 29. At 24 the frames from 24 on have no table entry and read as 0; at
    // 25 the value is frame * 4 without carry, so frame 29 gives 116 hundredths.
    for (unsigned f = 0; f < 30; ++f)
    {
        const CTime t24 = Tc(1, 2, 3, f, 0).ToTime();
        EXPECT_EQ(t24.GetHundredths(), f < 24 ? at24[f] : 0) << "frame " << f << " at 24";
        EXPECT_EQ(Tc(1, 2, 3, f, 1).ToTime().GetHundredths(), static_cast<int>(f * 4)) << "frame " << f << " at 25";
        EXPECT_EQ(Tc(1, 2, 3, f, 3).ToTime().GetHundredths(), at30[f]) << "frame " << f << " at 30";
        EXPECT_EQ(Tc(1, 2, 3, f, 7).ToTime().GetHundredths(), at30[f]) << "frame " << f << " at rate 7";
        EXPECT_EQ(t24.GetHours(), 1);
        EXPECT_EQ(t24.GetMinutes(), 2);
        EXPECT_EQ(t24.GetSeconds(), 3);
        EXPECT_TRUE(t24.IsPositive());
    }
    EXPECT_EQ(Tc(0, 0, 0, 3, 0).ToTime().ToStorageText(), "00-00-00-13");
    EXPECT_EQ(Tc(0, 0, 0, 3, 1).ToTime().ToStorageText(), "00-00-00-12");
    EXPECT_EQ(Tc(0, 0, 0, 3, 3).ToTime().ToStorageText(), "00-00-00-10");
    EXPECT_EQ(Tc(24, 60, 60, 0).ToTime().ToStorageText(), "XX-XX-XX-00");

    // A subtraction at 24 per second can leave a frame past the table; it reads as 0.
    CTimecode wrapped = Tc(0, 0, 0, 0, 0);
    wrapped.SubtractInPlace(Tc(0, 0, 0, 29));
    EXPECT_GE(wrapped.GetFrames(), 30u);
    EXPECT_EQ(wrapped.ToTime().GetHundredths(), 0);
}

TEST(Timecode, FromTime)
{
    // The frame is hundredths * 3 / 10 cut down, so 45 gives 13; 100 hundredths would be frame 30
    // and is held at 29. ToTime rounds to nearest instead, so a trip there and back can lose a
    // frame: frame 1 becomes 3 hundredths, which is frame 0.
    const struct
    {
        CTime time;
        const char* want;
    } cases[] = {
        {TimeMs(0, 0, 0, 99), "00:00:00:29"}, {TimeMs(0, 0, 0, 3), "00:00:00:00"},
        {TimeMs(0, 0, 0, 4), "00:00:00:01"},  {TimeMs(0, 0, 0, 50), "00:00:00:15"},
        {TimeMs(1, 2, 3, 45), "01:02:03:13"}, {TimeMs(23, 59, 59, 90), "23:59:59:27"},
        {TimeMs(24, 60, 60, 0), "XX:XX:XX:00"}, {TimeMs(0, 0, 0, 100), "00:00:00:29"},
        {TimeMs(300, 0, 0, 0), "44:00:00:00"},
    };
    for (const auto& c : cases)
    {
        const CTimecode tc(c.time);
        EXPECT_EQ(tc.ToText(), c.want) << c.time.ToStorageText();
        EXPECT_EQ(tc.GetRateType(), 3);
    }
    // Every hundredth maps to the frame (at 30 per second) it falls in.
    for (int h = 0; h < 100; ++h)
        EXPECT_EQ(CTimecode(TimeMs(0, 0, 0, h)).GetFrames(), static_cast<unsigned>(h * 3 / 10)) << h;
}

TEST(Timecode, ParseText)
{
    // Four groups of one or two characters are needed, with :, . or - between them, also mixed,
    // and surrounding spaces are refused. XX is accepted for hours, minutes and seconds but not
    // for frames.
    const struct
    {
        const char* text;
        bool ok;
        const char* want;
    } cases[] = {
        {"10:20:30:15", true, "10:20:30:15"}, {"10.20.30.15", true, "10:20:30:15"},
        {"10-20-30-15", true, "10:20:30:15"}, {"10:20.30:15", true, "10:20:30:15"},
        {"1:2:3:4", true, "01:02:03:04"},     {"23:59:59:29", true, "23:59:59:29"},
        {"00:00:00:00", true, "00:00:00:00"}, {"09:05:07:20", true, "09:05:07:20"},
        {"24:00:00:00", false, nullptr},      {"10:20:30:31", false, nullptr},
        {"10:20:30:30", false, nullptr},      {"10:60:00:00", false, nullptr},
        {"10:00:60:00", false, nullptr},      {"10:20:30", false, nullptr},
        {"10:20:30:15:00", false, nullptr},   {" 10:20:30:15", false, nullptr},
        {"10:20:30:15 ", false, nullptr},     {"", false, nullptr},
        {"a", false, nullptr},                {"10/20/30/15", false, nullptr},
        {"XX:30:00:00", true, "XX:30:00:00"}, {"01:XX:XX:02", true, "01:XX:XX:02"},
        {"00:00:00:XX", false, nullptr},      {"X:30:00:00", false, nullptr},
        {"100:20:30:15", false, nullptr},
        {"10::30:15", false, nullptr},        {"-10:20:30:15", false, nullptr},
    };
    for (const auto& c : cases)
    {
        // Rate 0 shows that a read leaves the type alone and that frame 29 is accepted even at 24
        // per second.
        CTimecode t = Tc(5, 6, 7, 8, 0);
        EXPECT_EQ(t.ParseText(c.text), c.ok) << c.text;
        EXPECT_EQ(t.ToText(), c.ok ? c.want : "05:06:07:08") << c.text;
        EXPECT_EQ(t.GetRateType(), 0) << c.text;
    }
    CTimecode t;
    EXPECT_FALSE(t.ParseText(std::string(100000, '1')));
}

TEST(Timecode, TextAndWildcards)
{
    EXPECT_EQ(Tc(1, 2, 3, 4).ToText(), "01:02:03:04");
    EXPECT_EQ(Tc(24, 30, 0, 0).ToText(), "XX:30:00:00");
    EXPECT_EQ(Tc(10, 60, 60, 29).ToText(), "10:XX:XX:29");
    for (const CTimecode& tc : {Tc(1, 2, 3, 4), Tc(23, 59, 59, 29), Tc(0, 0, 0, 0)})
    {
        CTimecode back = Tc(5, 6, 7, 8);
        EXPECT_TRUE(back.ParseText(tc.ToText()));
        EXPECT_TRUE(back.Equals(tc)) << tc.ToText();
    }
}

TEST(Timecode, SettersStepsAndLimits)
{
    CTimecode t;
    t.SetFrames(29);
    EXPECT_EQ(t.GetFrames(), 29u);
    // A value past the limit is ignored, not clamped. The later 256 + 30 proves it: cut to 8 bits
    // it is 30, and the 5 stays.
    t.SetFrames(30);
    EXPECT_EQ(t.GetFrames(), 29u);
    t.SetFrames(256 + 5);  // taken as 8 bits
    EXPECT_EQ(t.GetFrames(), 5u);
    t.SetFrames(256 + 30);
    EXPECT_EQ(t.GetFrames(), 5u);
    t.SetHours(256 + 24);
    EXPECT_EQ(t.GetHours(), 24u);

    // A step stops at the end of its own field and does not carry: 00:59 plus a minute stays
    // 00:59, and hours stop at 23, short of the wildcard. The frame limit is 29 at 24 per second
    // too.
    const struct
    {
        void (CTimecode::*step)();
        CTimecode from;
        const char* want;
    } cases[] = {
        {&CTimecode::IncrementHours, Tc(22, 0, 0, 0), "23:00:00:00"},
        {&CTimecode::IncrementHours, Tc(23, 0, 0, 0), "23:00:00:00"},
        {&CTimecode::IncrementMinutes, Tc(0, 58, 0, 0), "00:59:00:00"},
        {&CTimecode::IncrementMinutes, Tc(0, 59, 0, 0), "00:59:00:00"},
        {&CTimecode::IncrementSeconds, Tc(0, 0, 59, 0), "00:00:59:00"},
        {&CTimecode::IncrementFrames, Tc(0, 0, 0, 28, 0), "00:00:00:29"},
        {&CTimecode::IncrementFrames, Tc(0, 0, 0, 29, 0), "00:00:00:29"},
        {&CTimecode::IncrementFrames, Tc(0, 0, 0, 29, 3), "00:00:00:29"},
        {&CTimecode::DecrementHours, Tc(0, 1, 1, 1), "00:01:01:01"},
        {&CTimecode::DecrementHours, Tc(5, 0, 0, 0), "04:00:00:00"},
        {&CTimecode::DecrementMinutes, Tc(0, 0, 1, 1), "00:00:01:01"},
        {&CTimecode::DecrementSeconds, Tc(0, 0, 0, 1), "00:00:00:01"},
        {&CTimecode::DecrementSeconds, Tc(0, 0, 10, 0), "00:00:09:00"},
        {&CTimecode::DecrementFrames, Tc(0, 0, 0, 0), "00:00:00:00"},
        {&CTimecode::DecrementFrames, Tc(0, 0, 0, 29), "00:00:00:28"},
    };
    for (const auto& c : cases)
    {
        CTimecode tc = c.from;
        (tc.*c.step)();
        EXPECT_EQ(tc.ToText(), c.want) << c.from.ToText();
    }
}

TEST(Timecode, EqualityAndOrder)
{
    // The same fields at different rates. Equality includes the rate type and order does not, so
    // neither is less and yet they differ.
    const CTimecode at24 = Tc(1, 0, 0, 0, 0);
    const CTimecode at25 = Tc(1, 0, 0, 0, 1);
    EXPECT_FALSE(at24.Equals(at25));
    EXPECT_TRUE(at24.Differs(at25));
    EXPECT_FALSE(at24.IsLess(at25));
    EXPECT_FALSE(at25.IsLess(at24));
    EXPECT_TRUE(at24.IsGreaterOrEqual(at25));

    CTimecode copy;
    // Equals can succeed only if Assign also took over the rate type, as a new object has type 3.
    copy.Assign(at24);
    EXPECT_TRUE(copy.Equals(at24));

    // Each field decides when the ones before it are equal.
    const CTimecode ordered[] = {Tc(0, 0, 0, 0), Tc(0, 0, 0, 1), Tc(0, 0, 1, 0), Tc(0, 0, 59, 29),
                                 Tc(0, 1, 0, 0), Tc(0, 59, 0, 0), Tc(1, 0, 0, 0), Tc(23, 59, 59, 29),
                                 Tc(24, 0, 0, 0)};
    const std::size_t n = std::size(ordered);
    // All pairs are compared by position, so the list must stay strictly ascending when a value is
    // added; the wildcard hour 24 sorts after 23.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
        {
            EXPECT_EQ(ordered[i].IsLess(ordered[j]), i < j) << ordered[i].ToText() << " < " << ordered[j].ToText();
            EXPECT_EQ(ordered[i].Equals(ordered[j]), i == j);
        }
}
