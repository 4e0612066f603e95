/*
 * Checks a checkbox with four states, 0 to 3, driven by simulated presses, by a direct pointer
 * event and by its setters. Changes counts the change callback, and WidgetServices, which each
 * test creates before its first checkbox, records the sounds. Drawing is tested on a
 * GuardedScreen, where rendering also clears the dirty flag.
 */
#include "gui/widgets/AreaCheckbox.h"

#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct Changes
{
    int calls = 0;
    static void Count(void* owner, CAreaCheckbox*) { ++static_cast<Changes*>(owner)->calls; }
};

TEST(Checkbox, APressTurnsOffIntoOnAndEverythingElseOff)
{
    WidgetServices services;
    const struct
    {
        // Only 0 turns into 1; the other three states all go to 0.
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}};
    for (const auto& c : cases) {
        CAreaCheckbox box(nullptr, true);
        Changes changes;
        box.SetOnChange(&changes, &Changes::Count);
        box.SetState(c.before);
        EXPECT_EQ(changes.calls, 0) << "setters call nothing";
        box.SimulatePress();
        box.SimulateRelease();
        EXPECT_EQ(box.GetState(), c.after) << c.before;
        EXPECT_EQ(changes.calls, 1);
    }
    // One entry per case: the services outlive the loop, so the sounds of all four boxes add up.
    EXPECT_EQ(services.sounds, (std::vector<std::string>{"positive", "positive", "positive", "positive"}));
}

TEST(Checkbox, StatesOneAndTwoCountAsChecked)
{
    WidgetServices services;
    CAreaCheckbox box(nullptr, false);
    const bool checked[] = {false, true, true, false};
    for (int state = 0; state < 4; ++state) {
        box.SetState(state);
        EXPECT_EQ(box.IsChecked(), checked[state]) << state;
    }
    GuardedScreen screen(200, 40);
    auto* drawn = new CAreaCheckbox(&screen.root, false);
    screen.Place(drawn);
    // 2 already counts as checked, yet SetChecked(true) must turn it into 1 and ask for a redraw.
    // Rendering first clears the flag, so that this change alone can set it.
    drawn->SetState(2);
    screen.Render();
    drawn->SetChecked(true);
    EXPECT_EQ(drawn->GetState(), 1);
    EXPECT_TRUE(drawn->IsDirty()) << "2 to 1 is a change";
    screen.Render();
    drawn->SetChecked(true);
    EXPECT_FALSE(drawn->IsDirty());
}

TEST(Checkbox, ADisabledCheckboxClaimsThePressAndChangesNothing)
{
    WidgetServices services;
    CAreaCheckbox box(nullptr, true);
    Changes changes;
    box.SetOnChange(&changes, &Changes::Count);
    box.SetEnabled(false);
    bool handled = false;
    box.OnPointerDown(CPoint(5, 5), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(box.GetState(), 0);
    EXPECT_EQ(changes.calls, 0);
    EXPECT_TRUE(services.sounds.empty());
}

TEST(Checkbox, TheBoxSitsLeftAndTheLabelFollowsFiveAfterIt)
{
    WidgetServices services;
    CAreaCheckbox box(nullptr, true);
    EXPECT_EQ(box.GetWidth(), 200);
    EXPECT_EQ(box.GetHeight(), 40);
    box.Layout();
    EXPECT_EQ(box.GetBoxRect(), CRect(0, 0, 40, 40));
    // The box is a square of the full height, 40. The label starts at 40 + 5 = 45 and takes the
    // rest, 200 - 45 = 155.
    EXPECT_EQ(box.GetLabel()->GetRect(), CRect(45, 0, 155, 40));
    EXPECT_EQ(box.GetChildCount(), 1);
    box.SetText("Invert", true);
    EXPECT_EQ(box.GetLabel()->GetText(), "<Invert>");

    box.SetBoxSize(20);
    box.Layout();
    // (40 - 20) / 2 = 10 pixels stay free above the box, and the label moves to 20 + 5 = 25.
    EXPECT_EQ(box.GetBoxRect(), CRect(0, 10, 20, 20)) << "a smaller box is centred vertically";
    EXPECT_EQ(box.GetLabel()->GetX(), 25);

    CAreaCheckbox hidden(nullptr, false);
    EXPECT_EQ(hidden.GetChildCount(), 0);
}

TEST(Checkbox, EveryStateDrawsInsideTheCheckbox)
{
    WidgetServices services;
    // Rounds 0 to 3 draw each state enabled; round 4 draws state 0 disabled, since 4 % 4 is 0.
    for (int state = 0; state < 5; ++state) {
        GuardedScreen screen(200, 40);
        auto* box = new CAreaCheckbox(&screen.root, true);
        box->SetText("Label text", false);
        screen.Place(box);
        box->SetState(state % 4);
        box->SetEnabled(state != 4);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*box), 0) << state;
    }
}

} // namespace
