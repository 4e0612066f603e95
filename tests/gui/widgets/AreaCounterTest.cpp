/*
 * Checks a number display that steps within a range, either wrapping round or stopping at the
 * ends. The counter keeps a raw value that may lie below the minimum: stepping and drawing use the
 * raw value, while GetValue lifts it to the minimum. The maximum is applied when a value is
 * stored.
 */
#include "gui/widgets/AreaCounter.h"

#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

#include <cstdint>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct StepCase
{
    const char* name;
    bool wrap;
    std::uint32_t from;
    std::int32_t delta;
    std::uint32_t to;
};

// Minimum 1, maximum 512, as the spinners make their counters.
TEST(AreaCounter, StepsWrapAroundOrStopAtTheEnds)
{
    // The range holds 512 values, so 500 + 100 = 600 comes back as 600 - 512 = 88, and 5 - 10 = -5
    // as -5 + 512 = 507. In the last case, lifting 0 to the minimum before the step would give 2,
    // not 1.
    const StepCase cases[] = {
        {"512 up wraps to 1", true, 512, 1, 1},
        {"1 down wraps to 512", true, 1, -1, 512},
        {"500 + 100 wraps to 88", true, 500, 100, 88},
        {"5 - 10 wraps to 507", true, 5, -10, 507},
        {"inside the range", true, 20, 10, 30},
        {"wrap off stops at the top", false, 505, 10, 512},
        {"wrap off stops at the bottom", false, 5, -10, 1},
        {"a raw 0 below the minimum steps from 0", true, 0, 1, 1},
    };
    WidgetServices services;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAreaCounter counter(nullptr, c.wrap);
        counter.SetMinimum(1);
        // Must come before SetValue, which cuts at the maximum: a new counter has 100 there, so
        // 512 would be stored as 100.
        counter.SetMaximum(512);
        counter.SetValue(c.from);
        counter.Step(c.delta);
        EXPECT_EQ(counter.GetRawValue(), c.to);
    }
}

TEST(AreaCounter, SteppingIntoAnEndWithoutWrapDoesNotRedraw)
{
    WidgetServices services;
    GuardedScreen screen(100, 40);
    auto* counter = new CAreaCounter(&screen.root, false);
    counter->SetMinimum(1);
    counter->SetMaximum(512);
    counter->SetValue(512);
    screen.Place(counter);
    screen.Render();
    // With the flag still set from placing the counter, the check after the step would prove
    // nothing.
    ASSERT_FALSE(counter->IsDirty());
    counter->Step(1);
    EXPECT_EQ(counter->GetRawValue(), 512u);
    EXPECT_FALSE(counter->IsDirty());
    counter->Step(-1);
    EXPECT_TRUE(counter->IsDirty());
}

TEST(AreaCounter, TheValueIsStoredRawAtTheLowEndAndClampedAtTheTop)
{
    WidgetServices services;
    CAreaCounter counter(nullptr, true);
    EXPECT_EQ(counter.GetWidth(), 100);
    EXPECT_EQ(counter.GetHeight(), 40);
    counter.SetMinimum(1);
    EXPECT_EQ(counter.GetRawValue(), 1u) << "raising the minimum raises the value";
    counter.SetValue(0);
    EXPECT_EQ(counter.GetRawValue(), 0u);
    EXPECT_EQ(counter.GetValue(), 1u);
    EXPECT_EQ(counter.GetValueText(), "00") << "the raw value is drawn";
    counter.SetDigits(3);
    EXPECT_EQ(counter.GetValueText(), "000");
    counter.SetValue(7000);
    EXPECT_EQ(counter.GetRawValue(), 100u);
    counter.SetMaximum(50);
    EXPECT_EQ(counter.GetRawValue(), 50u);
    EXPECT_EQ(counter.GetValueText(), "050");
}

TEST(AreaCounter, MinimumAndMaximumCompareUnsigned)
{
    WidgetServices services;
    CAreaCounter counter(nullptr, true);
    counter.SetValue(5);
    // A negative minimum is a huge unsigned number: every value lies below it.
    counter.SetMinimum(-1);
    EXPECT_EQ(counter.GetRawValue(), 100u) << "raised to the smaller of minimum and maximum (unsigned)";
    // GetValue lifts to the minimum without cutting at the maximum, so it returns -1 read as
    // unsigned.
    EXPECT_EQ(counter.GetValue(), 0xFFFFFFFFu);
}

} // namespace

namespace {

TEST(AreaCounterDrawing, EveryStateDrawsInsideTheCounter)
{
    WidgetServices services;
    // Round 0 shows 0 in two digits, round 1 a disabled 99, round 2 the 99 in three digits.
    for (int state = 0; state < 3; ++state) {
        GuardedScreen screen(100, 40);
        auto* counter = new CAreaCounter(&screen.root, true);
        screen.Place(counter);
        counter->SetDigits(state == 2 ? 3 : 2);
        counter->SetValue(state == 0 ? 0 : 99);
        counter->SetEnabled(state != 1);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*counter), 0) << state;
        EXPECT_EQ(counter->GetFontSize(), 11) << "drawn at 24, left at 11";
    }
}

} // namespace
