/*
 * Drives a scrollbar through presses, moves, releases and steps, then renders it and looks at its
 * pixels. A range of total, page and position decides where the thumb lies; a press beside the
 * thumb pages, and a press on it starts a drag that lasts until the release. The change callback
 * is counted, so the tests fix when a report is due as well as where the bar ends up. The drawing
 * tests place the bar on a screen with a guard border, and the last one compares the track images
 * of two bars. The service objects are set up before the bar in each test.
 */
#include "gui/widgets/AreaScrollbar.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

#include <cstdint>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

struct Changes
{
    int calls = 0;
    // The bar hands back the owner pointer given to SetOnChange, untyped; the cast is valid
    // because the fixture passes the address of a Changes.
    static void Count(void* owner, CAreaScrollbar*) { ++static_cast<Changes*>(owner)->calls; }
};

class Scrollbar : public ::testing::Test
{
protected:
    // The members are complete before this body runs, so the address of changes is already valid
    // here, although it is declared after bar.
    Scrollbar() { bar.SetOnChange(&changes, &Changes::Count); }
    void Press(int x, int y)
    {
        bool handled = false;
        bar.OnPointerDown(CPoint(x, y), 1, handled);
        // The bar must claim a press on its area, whether it pages or grabs the thumb.
        EXPECT_TRUE(handled);
    }
    void Release()
    {
        bool handled = false;
        bar.OnPointerUp(CPoint(0, 0), handled);
    }

    // Declared first, so the services are built before the bar and destroyed after it.
    WidgetServices services;
    CAreaScrollbar bar{nullptr, false};
    Changes changes;
};

TEST_F(Scrollbar, TheThumbIsAtLeast30LongAndStartsAtMostAtLengthMinus30)
{
    bar.SetSize(40, 300);
    // In proportion the thumb would be 300 x 10 / 1000 = 3 long and start at 990 x 300 / 1000 =
    // 297. The length is raised to 30, so the start is held to 300 - 30 = 270 and the thumb still
    // ends inside the bar.
    bar.SetRange(1000, 10, 990);
    EXPECT_EQ(bar.GetThumbRect(), CRect(0, 270, 40, 30));
    bar.SetRange(1000, 10, 0);
    EXPECT_EQ(bar.GetThumbRect(), CRect(0, 0, 40, 30));
    // Large enough to need no limit: 300 x 500 / 1000 = 150 long, starting at 300 x 250 / 1000 =
    // 75.
    bar.SetRange(1000, 500, 250);
    EXPECT_EQ(bar.GetThumbRect(), CRect(0, 75, 40, 150));
    // A total of zero gives no proportion to divide by, so the thumb has to come out empty.
    bar.SetRange(0, 10, 0);
    EXPECT_EQ(bar.GetThumbRect().GetHeight(), 0) << "no items, no thumb";
}

TEST_F(Scrollbar, APressBesideTheThumbPagesEitherWay)
{
    bar.SetSize(40, 300);
    // The thumb starts at 270 here (294 held to the limit), so the press at 10 lies above it and
    // takes one page of 10 off 980.
    bar.SetRange(1000, 10, 980);
    Press(20, 10);
    EXPECT_EQ(bar.GetPosition(), 970u) << "above the thumb: back a page";
    Release();
    // On a 300-pixel bar the thumb at 980 reaches the end; on a longer one
    // there is room below it.
    bar.SetSize(40, 3000);
    // Now the thumb covers 2940 to 2970 and the press at 2990 lies below it. One page on is 980 +
    // 10 = 990, which is also the last position allowed, 1000 - 10.
    bar.SetRange(1000, 10, 980);
    changes.calls = 0;
    Press(20, 2990);
    EXPECT_EQ(bar.GetPosition(), 990u) << "below: forward, at most to the last page";
    EXPECT_EQ(changes.calls, 1);
    Release();
    bar.SetSize(40, 300);
    bar.SetRange(1000, 10, 5);
    Press(20, 299);
    Release();
    EXPECT_EQ(bar.GetPosition(), 15u);
    bar.SetRange(1000, 10, 5);
    changes.calls = 0;
    // Position 5 draws its thumb at 1.5; a press at 0 lies above it.
    Press(20, 0);
    // 5 - 10 would fall below zero, and an unsigned position would wrap to a huge number; the page
    // back has to stop at 0.
    EXPECT_EQ(bar.GetPosition(), 0u);
    EXPECT_EQ(changes.calls, 1);
    Release();
    changes.calls = 0;
    // This position fits the range, so SetRange takes it without a report. The one call counted
    // below comes from the press, which pages back from 500.
    bar.SetRange(1000, 10, 500);
    Press(20, 10);
    EXPECT_EQ(changes.calls, 1);
}

TEST_F(Scrollbar, AHorizontalBarPagesByX)
{
    bar.SetSize(300, 40);
    ASSERT_FALSE(bar.IsVertical());
    // Both results are exact: the thumb is 300 x 10 / 100 = 30 long and starts at 300 x 50 / 100 =
    // 150. The press at x = 290 lies after it and the later one at x = 10 before it, while y plays
    // no part.
    bar.SetRange(100, 10, 50);
    EXPECT_EQ(bar.GetThumbRect(), CRect(150, 0, 30, 40));
    Press(290, 5);
    EXPECT_EQ(bar.GetPosition(), 60u);
    Release();
    Press(10, 35);
    EXPECT_EQ(bar.GetPosition(), 50u);
}

TEST_F(Scrollbar, DraggingTheThumbFollowsThePointer)
{
    bar.SetSize(40, 300);
    bar.SetRange(1000, 10, 0);
    // The thumb covers 0 to 30, so this press lands on it and starts a drag instead of paging. The
    // distance d of later moves counts from y = 5.
    Press(20, 5);
    ASSERT_TRUE(bar.IsDragging());
    changes.calls = 0;
    bar.OnPointerMove(CPoint(20, 6));
    EXPECT_EQ(bar.GetPosition(), 0u) << "d = 1 gives 0";
    bar.OnPointerMove(CPoint(20, 500));
    EXPECT_EQ(bar.GetPosition(), 990u) << "the end gives total - page";
    // t = 296 x 0.01 = 2.96, g = 300 - 4 = 296, range 990: (d - 2) / 294.
    bar.OnPointerMove(CPoint(20, 5 + 149));
    // d is 149 here, so the fraction is (149 - 2) / 294 = 0.5 and the position is half of 990,
    // 495.
    EXPECT_EQ(bar.GetPosition(), static_cast<std::uint32_t>(990.0 * 147 / 294));
    bar.OnPointerMove(CPoint(20, 5 + 149));
    EXPECT_EQ(changes.calls, 4) << "every move reports, changed or not";
    Release();
    bar.OnPointerMove(CPoint(20, 5));
    EXPECT_EQ(bar.GetPosition(), 495u) << "no drag after the release";
}

TEST_F(Scrollbar, SetRangeKeepsThePositionOnTheLastPage)
{
    // 95 is past the last page and is moved back to 100 - 10 = 90. The callback runs because the
    // bar changed the position it was given; the 90 below fits and is taken silently.
    bar.SetRange(100, 10, 95);
    EXPECT_EQ(bar.GetPosition(), 90u);
    EXPECT_EQ(changes.calls, 1);
    bar.SetRange(100, 10, 90);
    EXPECT_EQ(changes.calls, 1);
}

TEST_F(Scrollbar, AListShorterThanItsPageNeverScrolls)
{
    bar.SetSize(40, 300);
    // total - page is 5 - 8, below zero, so the last position has to be held to 0 and not wrap as
    // an unsigned number. Paging, stepping and dragging all have to keep to that limit.
    bar.SetRange(5, 8, 3);
    EXPECT_EQ(bar.GetPosition(), 0u);
    EXPECT_FALSE(bar.CanScrollForward());
    Press(20, 299);
    EXPECT_EQ(bar.GetPosition(), 0u) << "paging forward stays at the start";
    Release();
    // A delta of 0 is below 1, so it counts as a step forward.
    bar.Step(0);
    EXPECT_EQ(bar.GetPosition(), 0u);
    Press(20, 5);
    bar.OnPointerMove(CPoint(20, 290));
    EXPECT_EQ(bar.GetPosition(), 0u);
}

TEST_F(Scrollbar, StepsMoveOneItemBackForADeltaOfOneOrMore)
{
    bar.SetRange(20, 10, 0);
    bar.Step(1);
    EXPECT_EQ(bar.GetPosition(), 0u);
    EXPECT_EQ(changes.calls, 0) << "at the start nothing moves and nothing is called";
    // The delta picks the direction, not the distance: -1 and 0.5 each go one item forward, to 2,
    // and 3 goes one item back, to 1. That makes three reports.
    bar.Step(-1);
    bar.Step(0.5f);
    EXPECT_EQ(bar.GetPosition(), 2u);
    bar.Step(3);
    EXPECT_EQ(bar.GetPosition(), 1u);
    EXPECT_EQ(changes.calls, 3);
    EXPECT_TRUE(bar.CanScrollBack());
    bar.SetEnabled(false);
    bar.Step(1);
    EXPECT_EQ(bar.GetPosition(), 1u);
}

TEST_F(Scrollbar, OrientationIsDecidedAtEveryUse)
{
    bar.SetSize(40, 300);
    bar.SetRange(100, 10, 50);
    EXPECT_EQ(bar.GetThumbRect().GetY(), 150);
    // No new SetRange follows the resize, so the thumb has to move from the y axis to the x axis
    // by the size alone.
    bar.SetSize(300, 40);
    EXPECT_EQ(bar.GetThumbRect().GetX(), 150);
}

} // namespace

namespace {

TEST(ScrollbarDrawing, EveryStateDrawsInsideTheBar)
{
    WidgetServices services;
    // State 0 is a plain vertical bar, 1 disabled, 2 in the middle of a drag, 3 horizontal, 4
    // built with the constructor's flag set and shaded, 5 shaded with no items and so no thumb.
    for (int state = 0; state < 6; ++state) {
        SCOPED_TRACE(state);
        const bool horizontal = state == 3;
        GuardedScreen screen(horizontal ? 300 : 40, horizontal ? 40 : 300);
        auto* bar = new CAreaScrollbar(&screen.root, state == 4);
        bar->SetSize(horizontal ? 300 : 40, horizontal ? 40 : 300);
        screen.Place(bar);
        bar->SetEdgeShading(state >= 4);
        bar->SetRange(state == 5 ? 0 : 1000, 10, 990);
        if (state == 1)
            bar->SetEnabled(false);
        if (state == 2) {
            bool handled = false;
            // The thumb covers 270 to 300, so 280 grabs it; the move to 400 then pulls past the
            // bar's end, where a thumb that was not held back would paint on the guard.
            bar->OnPointerDown(CPoint(20, 280), 1, handled);
            bar->OnPointerMove(CPoint(20, 400));
        }
        bar->Layout();
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*bar), 0);
    }
}

TEST(ScrollbarDrawing, ADisabledBarStipplesItsThumbWithTheBackground)
{
    WidgetServices services;
    GuardedScreen screen(40, 300);
    auto* bar = new CAreaScrollbar(&screen.root, false);
    bar->SetSize(40, 300);
    screen.Place(bar);
    bar->SetBackgroundColour(CColourRgba(9, 8, 7, 255));
    bar->SetRange(1000, 10, 0);
    bar->SetEnabled(false);
    screen.Render();
    // The bar's own origin lies this many pixels in from the screen's edges.
    const int g = GuardedScreen::kGuard;
    // Even rows from x = 1, odd rows from x = 0, inside the thumb only.
    EXPECT_EQ(screen.screen.GetPixelXY(g + 1, g + 0), CColourRgba(9, 8, 7, 255));
    EXPECT_EQ(screen.screen.GetPixelXY(g + 0, g + 1), CColourRgba(9, 8, 7, 255));
}

// The thumb is the fill panel with a grip of ridges in its middle, across
// the bar: lit ridges brighter than the fill, shadows darker, and the fill
// all round the grip.
TEST(ScrollbarDrawing, TheThumbShowsAGripOfRidgesInItsFill)
{
    WidgetServices services;
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        GuardedScreen screen(horizontal ? 300 : 40, horizontal ? 40 : 300);
        auto* bar = new CAreaScrollbar(&screen.root, false);
        bar->SetSize(horizontal ? 300 : 40, horizontal ? 40 : 300);
        screen.Place(bar);
        bar->SetBackgroundColour(CColourRgba(0, 0, 0, 255));
        bar->SetTextColour(CColourRgba(255, 255, 255, 255));
        // Half the items fit on a page, so the thumb is 150 long from 0 and its middle is at 75,
        // where the grip is looked for.
        bar->SetRange(10, 5, 0);
        screen.Render();
        const CRect thumb = bar->GetThumbRect();
        ASSERT_EQ(thumb.GetHeight(), horizontal ? 40 : 150);
        const int g = GuardedScreen::kGuard;
        // Along the bar (a) and across it (b), in the bar's own coordinates.
        const auto at = [&](int a, int b) {
            const int x = horizontal ? a : b;
            const int y = horizontal ? b : a;
            // Red alone is enough, as the colours set above are black and white.
            return int(screen.screen.GetPixelXY(std::uint32_t(g + x), std::uint32_t(g + y)).GetRed());
        };
        const int middle = 75;
        const int fill = at(middle - 30, 20);
        EXPECT_GT(fill, 0) << "the thumb's fill";
        EXPECT_LT(fill, 255);
        // Beside the grip, and before and after it along the bar: the fill.
        EXPECT_EQ(at(middle, 6), fill);
        EXPECT_EQ(at(middle, 33), fill);
        EXPECT_EQ(at(middle - 9, 20), fill);
        EXPECT_EQ(at(middle + 9, 20), fill);
        // Across the grip's middle: at least two lit ridges and two shadows.
        int lit = 0;
        int shadow = 0;
        for (int a = middle - 6; a < middle + 6; ++a) {
            lit += at(a, 20) > fill + 40;
            shadow += at(a, 20) < fill - 40;
        }
        EXPECT_GE(lit, 2);
        EXPECT_GE(shadow, 2);
    }
}

} // namespace

namespace {

// The track a bar held of its own before: the untinted panel of its size,
// tinted with its colour.
CQuorvixImage OwnTrack(int width, int height, const CColourRgba& colour)
{
    CQuorvixImage track;
    // Needs an installed glyph manager, which is why the test below asserts one before it compares
    // tracks.
    CAreaServices::GetGlyphManager()->GetPanelImage(track, width, height, false, false);
    track.Fill(colour, true);
    return track;
}

// Every list of every window has a bar: plain bars of one size and colour
// share one track, which looks as a bar's own did; a bar of another size or
// colour, or with shaded edges, has its own.
TEST(ScrollbarDrawing, PlainBarsOfOneSizeAndColourShareTheirTrack)
{
    WidgetServices services;
    ASSERT_NE(CAreaServices::GetGlyphManager(), nullptr);
    struct Case
    {
        const char* name;
        int width;
        int height;
        // Only the second bar varies: its height, colour or shading differs from the first, while
        // the width stays the same.
        int secondHeight;
        bool recoloured;
        bool shaded;
        bool shared;
    };
    const Case cases[] = {
        {"the same size and colour", 40, 300, 300, false, false, true},
        {"another height", 40, 300, 280, false, false, false},
        {"another colour", 40, 300, 300, true, false, false},
        {"shaded edges", 40, 300, 300, false, true, false},
        {"horizontal, the same size", 300, 40, 40, false, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CArea2 root(nullptr, false, 400, 400);
        auto* first = new CAreaScrollbar(&root, false);
        first->SetSize(test.width, test.height);
        auto* second = new CAreaScrollbar(&root, false);
        second->SetSize(test.width, test.secondHeight);
        if (test.recoloured)
            second->SetTextColour(CColourRgba(0, 200, 0, 255));
        second->SetEdgeShading(test.shaded);
        first->Layout();
        second->Layout();
        // Compares addresses, not pixels: two equal images held apart would not count as shared.
        EXPECT_EQ(&first->GetTrack() == &second->GetTrack(), test.shared);
        EXPECT_TRUE(first->GetTrack().Equals(OwnTrack(test.width, test.height, first->GetTextColour())));
        // The second track is measured against its own size and colour, so of the five cases only
        // the shaded one may differ.
        const bool plain =
            second->GetTrack().Equals(OwnTrack(test.width, test.secondHeight, second->GetTextColour()));
        EXPECT_EQ(plain, !test.shaded);
    }
}

} // namespace
