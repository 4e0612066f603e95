/*
 * Exercises spinners of one, two and three digit steps: values set directly, stepped by buttons or
 * by StepBy, and drawn. The two larger spinners share the single one's interface, and the value,
 * range and counter text are read through it. Button steps reach the change callback, while
 * SetValue and StepBy stay silent, so a caller that sets a value does not hear its own change.
 * What happens at the ends of the range depends on the spinner: the single and triple ones wrap
 * around, and the dual one disables the buttons that would leave it.
 */
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/widgets/AreaUpDownSingle.h"
#include "gui/widgets/AreaUpDownTriple.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCounter.h"
#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct Changes
{
    int calls = 0;
    static void Count(void* owner, CAreaUpDownSingle*) { ++static_cast<Changes*>(owner)->calls; }
};

TEST(Spinner, NewSpinnersShowOneWithTheirDigits)
{
    WidgetServices services;
    CAreaUpDownSingle single(nullptr);
    CAreaUpDownDual dual(nullptr);
    CAreaUpDownTriple triple(nullptr);
    EXPECT_EQ(single.GetCounter()->GetValueText(), "01");
    EXPECT_EQ(dual.GetCounter()->GetValueText(), "01");
    EXPECT_EQ(triple.GetCounter()->GetValueText(), "001");
    EXPECT_EQ(single.GetMinimum(), 1);
    EXPECT_EQ(single.GetMaximum(), 512);
    EXPECT_EQ(single.GetWidth(), 40);
    EXPECT_EQ(single.GetHeight(), 120);
    EXPECT_EQ(dual.GetWidth(), 156);
    EXPECT_EQ(dual.GetHeight(), 160);
    EXPECT_EQ(triple.GetWidth(), 236);
    EXPECT_EQ(triple.GetHeight(), 240);
    // One counter plus an up and a down button for each digit place: 1 + 2 = 3, 1 + 4 = 5 and 1 +
    // 6 = 7.
    EXPECT_EQ(single.GetChildCount(), 3);
    EXPECT_EQ(dual.GetChildCount(), 5);
    EXPECT_EQ(triple.GetChildCount(), 7);
}

TEST(Spinner, StepButtonsWrapAndReportEachStep)
{
    WidgetServices services;
    CAreaUpDownSingle single(nullptr);
    Changes changes;
    single.SetOnChange(&changes, &Changes::Count);
    single.SetValue(512);
    EXPECT_EQ(changes.calls, 0) << "SetValue reports nothing";
    single.PressUp();
    EXPECT_EQ(single.GetValue(), 1u);
    single.PressDown();
    EXPECT_EQ(single.GetValue(), 512u);
    EXPECT_EQ(changes.calls, 2);

    CAreaUpDownTriple triple(nullptr);
    triple.SetValue(500);
    triple.GetHundredsUpButton()->SimulatePress();
    triple.GetHundredsUpButton()->SimulateRelease();
    // 500 + 100 = 600 passes the maximum of 512 and goes round to 600 - 512 = 88.
    EXPECT_EQ(triple.GetValue(), 88u);
    triple.SetValue(5);
    triple.GetTensDownButton()->SimulatePress();
    triple.GetTensDownButton()->SimulateRelease();
    // 5 - 10 = -5 goes round the other way: -5 + 512 = 507.
    EXPECT_EQ(triple.GetValue(), 507u);

    // Without wrapping the step stops at the end: 505 + 10 = 515 becomes 512.
    triple.SetWrap(false);
    triple.SetValue(505);
    triple.GetTensUpButton()->SimulatePress();
    triple.GetTensUpButton()->SimulateRelease();
    EXPECT_EQ(triple.GetValue(), 512u);
}

TEST(Spinner, TheDualSpinnerDisablesTheStepsThatWouldLeaveTheRange)
{
    WidgetServices services;
    CAreaUpDownDual dual(nullptr);
    // A step of ten needs 10 free places: 22 + 10 = 32 still fits, so tens up stays enabled below
    // 23. Downwards, 11 - 10 = 1 is the lowest value that can take it.
    dual.SetMaximum(32);
    dual.SetValue(25);
    EXPECT_FALSE(dual.GetTensUpButton()->IsEnabled()) << "25 is not below 23";
    EXPECT_TRUE(dual.GetUpButton()->IsEnabled());
    EXPECT_TRUE(dual.GetDownButton()->IsEnabled());
    EXPECT_TRUE(dual.GetTensDownButton()->IsEnabled());
    dual.SetValue(11);
    EXPECT_TRUE(dual.GetTensDownButton()->IsEnabled()) << "11 is above 10";
    dual.GetTensDownButton()->SimulatePress();
    dual.GetTensDownButton()->SimulateRelease();
    EXPECT_EQ(dual.GetValue(), 1u);
    EXPECT_FALSE(dual.GetTensDownButton()->IsEnabled());
    EXPECT_FALSE(dual.GetDownButton()->IsEnabled());
    dual.SetValue(32);
    EXPECT_FALSE(dual.GetUpButton()->IsEnabled());
}

TEST(Spinner, RawAndClampedValues)
{
    WidgetServices services;
    CAreaUpDownSingle single(nullptr);
    // The two limits act at different points. A value below the minimum is stored and shown as it
    // is, and GetValue raises it to 1; a value above the maximum is already cut to 512 when it is
    // set.
    single.SetValue(0);
    EXPECT_EQ(single.GetRawValue(), 0u);
    EXPECT_EQ(single.GetValue(), 1u);
    EXPECT_EQ(single.GetCounter()->GetValueText(), "00");
    single.SetValue(900);
    EXPECT_EQ(single.GetRawValue(), 512u);
}

TEST(Spinner, StepByMovesWithoutReportingAndOnlyWhileEnabled)
{
    WidgetServices services;
    CAreaUpDownSingle single(nullptr);
    Changes changes;
    single.SetOnChange(&changes, &Changes::Count);
    single.StepBy(3);
    EXPECT_EQ(single.GetValue(), 4u);
    // 4 - 5 = -1 wraps to -1 + 512 = 511.
    single.StepBy(-5);
    EXPECT_EQ(single.GetValue(), 511u);
    single.SetEnabled(false);
    single.StepBy(1);
    EXPECT_EQ(single.GetValue(), 511u);
    EXPECT_EQ(changes.calls, 0);
}

TEST(Spinner, AHeldStepButtonRepeatsOneReportPerStep)
{
    WidgetServices services;
    CArea2 root(nullptr, false, 400, 400);
    root.SetVisible(true);
    auto* single = new CAreaUpDownSingle(&root);
    root.AddChild(single);
    Changes changes;
    single->SetOnChange(&changes, &Changes::Count);
    const CRect up = single->GetUpButton()->GetRect();
    bool handled = false;
    // The press goes through the root, as the repeat is driven by the root's ticks; the point lies
    // 5 pixels inside the up button.
    root.PointerDown(0, CPoint(up.GetX() + 5, up.GetY() + 5), 1, handled);
    ASSERT_TRUE(handled);
    // 75 ticks of 0.04 make 3 seconds of holding. The number of repeats is left open, and the test
    // ties the value to the reports: starting from 1, each report stands for one step.
    for (int frame = 0; frame < 75; ++frame)
        root.Tick(0.04);
    const int duringHold = changes.calls;
    EXPECT_GE(duringHold, 2) << "repeats while held";
    EXPECT_EQ(single->GetValue(), 1u + static_cast<unsigned>(duringHold));
    handled = false;
    root.PointerUp(0, CPoint(up.GetX() + 5, up.GetY() + 5), handled);
    // Read again after the release, since the release may add a step of its own; from here on the
    // count must stand still.
    const int afterRelease = changes.calls;
    EXPECT_EQ(single->GetValue(), 1u + static_cast<unsigned>(afterRelease)) << "one step per report";
    for (int frame = 0; frame < 25; ++frame)
        root.Tick(0.04);
    EXPECT_EQ(changes.calls, afterRelease) << "no repeat after the release";
}

TEST(Spinner, EveryStateDrawsInsideTheSpinner)
{
    WidgetServices services;
    for (int kind = 0; kind < 3; ++kind) {
        for (int enabled = 0; enabled < 2; ++enabled) {
            // The screen is exactly as large as the spinner's own size, so drawing past an edge
            // lands on the guard.
            GuardedScreen screen(kind == 0 ? 40 : kind == 1 ? 156 : 236, kind == 0 ? 120 : kind == 1 ? 160 : 240);
            CAreaUpDownSingle* spinner = kind == 0   ? new CAreaUpDownSingle(&screen.root)
                                         : kind == 1 ? static_cast<CAreaUpDownSingle*>(new CAreaUpDownDual(&screen.root))
                                                     : new CAreaUpDownTriple(&screen.root);
            screen.Place(spinner);
            // The disabled spinner also shows the raw 0, which lies below its minimum.
            spinner->SetValue(enabled ? 300 : 0);
            spinner->SetEnabled(enabled == 1);
            screen.Render();
            EXPECT_EQ(screen.TouchedGuardPixels(*spinner), 0) << kind << " " << enabled;
        }
    }
}

} // namespace
