/*
 * Checks a selector made of equal segments: which segment a press picks, when the owner is told,
 * how captions are shortened, and that drawing stays inside the widget. Presses go straight to the
 * pointer handler of a selector without a parent, while the drawing tests place one on a guarded
 * screen, render it and count the touched pixels around it. A selection equal to the segment count
 * means that nothing is selected.
 */
#include "gui/widgets/AreaRadio.h"

#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct Changes
{
    int calls = 0;
    static void Count(void* owner, CAreaRadio*) { ++static_cast<Changes*>(owner)->calls; }
};

// Returns whether the press was handled, not whether it changed anything; row 20 is the middle of
// the 40 high selector, so only x matters.
bool Press(CAreaRadio& radio, int x)
{
    bool handled = false;
    radio.OnPointerDown(CPoint(x, 20), 1, handled);
    return handled;
}

TEST(Radio, APressSelectsTheSegmentUnderIt)
{
    WidgetServices services;
    CAreaRadio radio(nullptr, 3);
    EXPECT_EQ(radio.GetWidth(), 200);
    EXPECT_EQ(radio.GetHeight(), 40);
    // 200 / 3 is cut to 66, so three segments cover 198 columns and leave 198 and 199 over.
    EXPECT_EQ(radio.GetSegmentWidth(), 66);
    Changes changes;
    radio.SetOnChange(&changes, &Changes::Count);
    // The segment is x / 66, at most the last one: 131 gives 1, 132 gives 2, and 198 would give 3
    // but is held at 2. The order matters for the count of changes: the selection goes 1, 0, 1, 2
    // and then stays.
    const struct
    {
        int x;
        unsigned selected;
    } cases[] = {{70, 1}, {65, 0}, {131, 1}, {132, 2}, {198, 2}, {199, 2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Press(radio, c.x));
        EXPECT_EQ(radio.GetSelection(), c.selected) << "x = " << c.x;
    }
    EXPECT_EQ(changes.calls, 4) << "only presses that change the selection report";
}

TEST(Radio, ThePressInTheStripRightOfTheLastSegmentSelectsIt)
{
    WidgetServices services;
    CAreaRadio radio(nullptr, 3);
    Press(radio, 199);
    EXPECT_EQ(radio.GetSelection(), 2u) << "not the count, which would select nothing";
}

TEST(Radio, SetSelectionTakesAtMostTheCountAndCallsNothing)
{
    WidgetServices services;
    CAreaRadio radio(nullptr, 3);
    Changes changes;
    radio.SetOnChange(&changes, &Changes::Count);
    // 7 is lowered to 3, the count itself, a value that presses do not reach.
    radio.SetSelection(7);
    EXPECT_EQ(radio.GetSelection(), 3u);
    radio.SetSelection(1);
    EXPECT_EQ(radio.GetSelection(), 1u);
    EXPECT_EQ(changes.calls, 0);
    // There are only items 0 to 2; the call must return without doing harm.
    radio.SetItemText(5, "ignored");
}

TEST(Radio, ADisabledOrEmptySelectorIgnoresPresses)
{
    WidgetServices services;
    CAreaRadio radio(nullptr, 3);
    radio.SetEnabled(false);
    // A disabled selector still swallows the press; enabled, x = 150 would have picked segment 2.
    EXPECT_TRUE(Press(radio, 150));
    EXPECT_EQ(radio.GetSelection(), 0u);

    GuardedScreen screen(200, 40);
    // With no segments there is no count to divide the width by, so both the press and the drawing
    // have to cope with zero.
    auto* empty = new CAreaRadio(&screen.root, 0);
    screen.Place(empty);
    EXPECT_TRUE(Press(*empty, 150));
    EXPECT_EQ(empty->GetSelection(), 0u);
    screen.Render();
    EXPECT_EQ(screen.TouchedGuardPixels(*empty), 0);
}

TEST(Radio, ALongCaptionIsShortenedInTheMiddleUntilItFits)
{
    WidgetServices services;
    CAreaRadio radio(nullptr, 3);
    const std::string caption = "A very long segment caption indeed";
    const std::string fitted = radio.FitCaption(caption, 66);
    std::int32_t w = 0;
    std::int32_t h = 0;
    radio.MeasureText(fitted, w, h);
    EXPECT_LT(fitted.size(), caption.size());
    EXPECT_NE(fitted.find("..."), std::string::npos);
    // Shortening stops below 7 characters, so a result that short may still be wider than 66.
    EXPECT_TRUE(w <= 66 || fitted.size() < 7) << fitted;
    EXPECT_EQ(radio.FitCaption("Ok", 66), "Ok");
    EXPECT_EQ(radio.FitCaption("Abcdef", 1), "Abcdef") << "fewer than 7 characters are never cut";
}

TEST(Radio, EverySelectionDrawsInsideTheSelector)
{
    WidgetServices services;
    // Runs up to 3 on purpose, to include the state with nothing selected.
    for (unsigned selected = 0; selected <= 3; ++selected) {
        // A new screen for each pass keeps pixels touched by one selection out of the next count.
        GuardedScreen screen(200, 40);
        auto* radio = new CAreaRadio(&screen.root, 3);
        radio->SetItemText(0, "One");
        radio->SetItemText(1, "Two");
        radio->SetItemText(2, "Three");
        radio->SetSelection(selected);
        screen.Place(radio);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*radio), 0) << selected;
    }
}

} // namespace
