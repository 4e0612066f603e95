/*
 * Drives the two fader widgets through the calls a window would make (presses, moves, releases,
 * wheel turns, renders) and checks the level each asks for and the pixels it draws. Each fixture
 * installs resources and modifier keys, then builds a fader whose change callback only counts.
 * Since that owner never answers with SetLevel, a test can tell the requested level from the
 * displayed one. The last two tests render onto guarded screens and compare pixels instead of
 * levels.
 */
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/AreaFaderSoft.h"

#include "gui/widgets/GuardedScreen.h"
#include "gui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::InstalledResources;

namespace {

struct Modifiers
{
    // The queries capture this and read the fields when asked, so a test can flip shift or control
    // between two events without installing anything again.
    Modifiers() { CAreaServices::SetModifierQuery([this] { return shift; }, [this] { return control; }); }
    // The queries are held outside this object, so they must be cleared here; otherwise they would
    // go on pointing at a destroyed Modifiers.
    ~Modifiers() { CAreaServices::SetModifierQuery(nullptr, nullptr); }
    bool shift = false;
    bool control = false;
};

template <typename Fader>
struct Calls
{
    int count = 0;
    // The owner comes back as an untyped pointer, so whoever registers this must pass a Calls of
    // the same Fader type, or the cast is wrong.
    static void Count(void* owner, Fader*) { ++static_cast<Calls*>(owner)->count; }
};

class SkinFader : public ::testing::Test
{
protected:
    SkinFader()
    {
        fader.SetVisible(true);
        fader.SetStyle(0);
        fader.Layout();
        // Registered after the set-up calls, so the count is still 0 when a test body begins.
        fader.SetOnChange(&calls, &Calls<CAreaFader>::Count);
    }
    void Down(int y)
    {
        bool handled = false;
        fader.OnPointerDown(CPoint(20, y), 1, handled);
        EXPECT_TRUE(handled);
    }
    void Up()
    {
        bool handled = false;
        fader.OnPointerUp(CPoint(0, 0), handled);
        EXPECT_TRUE(handled);
    }
    // Pixels the cap's top edge travels between level 1 at GetTop() and level 0 at GetBottom(), so
    // one pixel is worth 1 / Span(). It is 0 when the cap fills the track, so only tests with real
    // travel may divide by it.
    float Span() const { return float(fader.GetBottom() - fader.GetTop()); }

    // Declared before the fader so that the resources are in place when it is built and outlast
    // it, members being destroyed in reverse order.
    InstalledResources resources;
    Modifiers modifiers;
    CAreaFader fader{nullptr};
    Calls<CAreaFader> calls;
};

TEST_F(SkinFader, HasACapAndATrackRange)
{
    ASSERT_GT(fader.GetCapHeight(), 0);
    EXPECT_EQ(fader.GetTop(), 15);
    EXPECT_EQ(fader.GetBottom(), 200 - fader.GetCapHeight());
}

TEST_F(SkinFader, APressAboveTheCapCentresItUnderThePointer)
{
    const int capY = fader.CapY(0);
    Down(capY - 50);
    EXPECT_EQ(calls.count, 1);
    // Half the cap's height is taken off the pointer to get the cap's top edge, which is what the
    // track range measures. With a cap 40 high the range is 15 to 160; a press at 110 puts the top
    // edge at 90, and the level is 1 - 75 / 145, about 0.48.
    const float expected = 1 - float(capY - 50 - fader.GetCapHeight() / 2 - fader.GetTop()) / Span();
    EXPECT_FLOAT_EQ(fader.GetLevel(), expected);
    EXPECT_EQ(fader.GetDisplayedLevel(), 0) << "the cap waits for the owner";
    Up();
}

TEST_F(SkinFader, GrabbingTheCapDoesNotMakeItJump)
{
    fader.SetLevel(0.5f);
    Down(fader.CapY(0.0f) - 60); // move the level near the middle
    Up();
    const float level = fader.GetLevel();
    const int capY = fader.CapY(level);
    // Three pixels below the cap's top edge, well away from its centre for a tall cap, so a fader
    // that centred the cap on this press would show a jump.
    Down(capY + 3);
    EXPECT_NEAR(fader.GetLevel(), level, 1.0f / Span()) << "up to the whole-pixel cap position";
    const float grabbed = fader.GetLevel();
    fader.OnPointerMove(CPoint(20, capY + 13));
    // Measured from the level after the grab, not before it, so the whole-pixel rounding allowed
    // above does not enter and the tolerance can be tight.
    EXPECT_NEAR(fader.GetLevel(), grabbed - 10 / Span(), 1e-5);
    Up();
    // The edges of the cap are not on it.
    EXPECT_FALSE(fader.HitCap(CPoint(20, fader.CapY(fader.GetLevel()))));
    EXPECT_FALSE(fader.HitCap(CPoint(20, fader.CapY(fader.GetLevel()) + fader.GetCapHeight())));
}

TEST_F(SkinFader, DragsPastTheEndsClampAndTheWheelSteps)
{
    Down(100);
    fader.OnPointerMove(CPoint(20, -300));
    EXPECT_EQ(fader.GetLevel(), 1.0f);
    fader.OnPointerMove(CPoint(20, 900));
    EXPECT_EQ(fader.GetLevel(), 0.0f);
    Up();
    bool handled = false;
    fader.OnWheel(CPoint(0, 0), 3, handled);
    EXPECT_TRUE(handled);
    // The drag left the level at exactly 0, so an amount of 3 at 0.01 each gives 0.03.
    EXPECT_NEAR(fader.GetLevel(), 0.03f, 1e-6);
    modifiers.shift = true;
    fader.OnWheel(CPoint(0, 0), 3, handled);
    // With shift held, the same amount of 3 moves the level by 0.001 in all, not by 0.003. Control
    // does the same below, and shift is released first so that each key is tested alone.
    EXPECT_NEAR(fader.GetLevel(), 0.031f, 1e-6);
    modifiers.shift = false;
    modifiers.control = true;
    fader.OnWheel(CPoint(0, 0), -3, handled);
    EXPECT_NEAR(fader.GetLevel(), 0.03f, 1e-6);
}

TEST_F(SkinFader, ACapFillingTheTrackKeepsTheLevel)
{
    // The range ends at the height less the cap: (cap + 15) - cap = 15, which is also its top. The
    // travel is then 0, and turning a pointer position into a level would divide by it.
    fader.SetSize(94, fader.GetCapHeight() + 15);
    fader.SetStyle(0);
    ASSERT_EQ(fader.GetBottom(), fader.GetTop());
    Down(5);
    fader.OnPointerMove(CPoint(0, 30));
    EXPECT_EQ(fader.GetLevel(), 0.0f);
    EXPECT_FALSE(std::isnan(fader.GetLevel()));
}

class SoftFader : public ::testing::Test
{
protected:
    SoftFader()
    {
        fader.SetVisible(true);
        fader.Layout();
        fader.SetOnChange(&calls, &Calls<CAreaFaderSoft>::Count);
    }
    InstalledResources resources;
    Modifiers modifiers;
    CAreaFaderSoft fader{nullptr, false, false};
    Calls<CAreaFaderSoft> calls;
};

TEST_F(SoftFader, APressAsksForTheLevelUnderIt)
{
    std::int32_t a = 0, b = 0;
    fader.GetTrackRange(a, b);
    EXPECT_EQ(a, 35);
    EXPECT_EQ(b, 145);
    bool handled = false;
    fader.OnPointerDown(CPoint(35, 90), 1, handled);
    EXPECT_TRUE(handled);
    // The track runs from 1 at y = 35 to 0 at y = 145, so y = 90 gives 1 - 55 / 110 = 0.5.
    EXPECT_FLOAT_EQ(fader.GetMaxLevel(), 0.5f);
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(fader.GetDisplayedLevels().empty()) << "not direct: the display waits";
    fader.OnPointerMove(CPoint(35, 145));
    EXPECT_FLOAT_EQ(fader.GetMaxLevel(), 0.0f);
    fader.OnPointerUp(CPoint(0, 0), handled);
    fader.SetDirect(true);
    fader.OnPointerDown(CPoint(35, 35), 1, handled);
    // Once direct, the fader shows the requested level at once, without the owner setting it.
    EXPECT_EQ(fader.GetDisplayedLevels(), std::vector<float>{1.0f});
}

TEST_F(SoftFader, SeveralLevelsShowTheirSpread)
{
    std::vector<float> levels{0.2f, 0.8f, 0.2f};
    fader.SetLevels(levels);
    EXPECT_EQ(fader.GetDisplayedLevels(), (std::vector<float>{0.2f, 0.8f}));
    const int n = 10;
    // Segment i stands for i / n: below the lowest level it is 1.0, from there to below the
    // highest 0.6, and from the highest up 0.3. So segment 7 (0.7) is still 0.6, while segment 8
    // (0.8) has reached the upper level and is 0.3.
    EXPECT_EQ(fader.SegmentStrength(1, n), 1.0f);
    EXPECT_EQ(fader.SegmentStrength(2, n), 0.6f) << "0.2 is not below 0.2";
    EXPECT_EQ(fader.SegmentStrength(7, n), 0.6f);
    EXPECT_EQ(fader.SegmentStrength(8, n), 0.3f);
    EXPECT_GT(fader.GetLevelImage().GetPixelCount(), 0u);
    // The same levels again change nothing.
    CQuorvixImage view(70, 180);
    // Drawing clears the dirty mark left by the first SetLevels, so the check after the second
    // call sees that call's effect alone.
    fader.Render(CTextureAdapter(view), CPoint(0, 0), true);
    EXPECT_FALSE(fader.IsDirty());
    std::vector<float> again{0.2f, 0.8f};
    fader.SetLevels(again);
    EXPECT_FALSE(fader.IsDirty());
    std::vector<float> outside{-3.0f, 7.0f};
    fader.SetLevels(outside);
    // SetLevels writes to the list it is given, so a caller that needs its unclamped values must
    // keep a copy.
    EXPECT_EQ(outside, (std::vector<float>{0.0f, 1.0f})) << "clamped in the caller's list";
}

// The level image is a stack of thin segments, one per pitch of the
// segment's height + 1, bottom up: full below the lowest level, 60 % up to
// the highest, 30 % above, with a clear row between two segments.
TEST_F(SoftFader, TheGraphIsAStackOfThinSegments)
{
    const CColourRgba graph(200, 150, 100, 255);
    fader.SetGraphColour(graph);
    std::vector<float> levels{0.25f, 0.75f};
    fader.SetLevels(levels);
    const CQuorvixImage& image = fader.GetLevelImage();
    ASSERT_EQ(image.GetWidth(), 70u - 18u);
    // A segment a few pixels high: many of them stand in the travel of 110.
    const std::uint32_t pitch = 5;
    const std::uint32_t n = 110 / pitch;
    // Has to hold before the loop reads pixels, as the row numbers below are worked out from this
    // height: 22 segments of 5 rows, 110 in all.
    ASSERT_EQ(image.GetHeight(), n * pitch);
    const std::uint32_t x = image.GetWidth() / 2;
    int full = 0;
    int middle = 0;
    int dim = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Segments count from the bottom but rows from the top: segment 0 starts at row 105 and
        // segment 21 at row 0.
        const std::uint32_t top = n * pitch - (i + 1) * pitch;
        const float f = float(i) / float(n);
        const float strength = f < 0.25f ? 1.0f : (f < 0.75f ? 0.6f : 0.3f);
        full += strength == 1.0f;
        middle += strength == 0.6f;
        dim += strength == 0.3f;
        const CColourRgba lit = graph.Scaled(strength);
        // The segment's middle rows are opaque in its colour at its strength.
        EXPECT_EQ(image.GetPixelXY(x, top + 1), lit) << "segment " << i;
        EXPECT_EQ(image.GetPixelXY(x, top + 2), lit) << "segment " << i;
        // The row between it and the next one is clear.
        EXPECT_EQ(image.GetPixelXY(x, top + pitch - 1).GetAlpha(), 0) << "segment " << i;
        // Its ends are softer than its middle.
        EXPECT_LT(image.GetPixelXY(0, top + 1).GetAlpha(), 255) << "segment " << i;
    }
    // Pins the strengths worked out in the loop: 5 / 22 is the last below 0.25, giving segments 0
    // to 5; 16 / 22 is the last below 0.75, giving 6 to 16; 17 to 21 remain, and 6 + 11 + 5 = 22.
    EXPECT_EQ(full, 6);
    EXPECT_EQ(middle, 11);
    EXPECT_EQ(dim, 5);
}

TEST_F(SoftFader, TheRightButtonResetsWithoutClaimingThePress)
{
    fader.SetLevel(0.7f);
    bool handled = false;
    fader.OnPointerDown(CPoint(35, 90), 3, handled);
    EXPECT_FALSE(handled);
    // Unlike a left press on a fader that is not direct, the reset reaches the display at once,
    // and the owner is still told.
    EXPECT_EQ(fader.GetDisplayedLevels(), std::vector<float>{0.0f});
    EXPECT_EQ(calls.count, 1);
    fader.SetMinimum(-1);
    fader.OnPointerDown(CPoint(35, 90), 3, handled);
    EXPECT_EQ(fader.GetMaxLevel(), 0.0f) << "the middle of a bipolar range";
}

TEST_F(SoftFader, ABipolarGraphFillsFromZeroTowardsTheLevel)
{
    fader.SetMinimum(-1);
    fader.SetLevel(-0.5f);
    const int n = 20; // u = -1 + 2 i / 20
    // A segment is lit when its u lies above the level and no higher than 0: the level's own end
    // is left out, zero's is included. There is no 0.6 band here, as a single level has no spread.
    EXPECT_EQ(fader.SegmentStrength(5, n), 0.3f) << "-0.5";
    EXPECT_EQ(fader.SegmentStrength(6, n), 1.0f) << "-0.4";
    EXPECT_EQ(fader.SegmentStrength(10, n), 1.0f) << "0";
    EXPECT_EQ(fader.SegmentStrength(12, n), 0.3f) << "0.2";
    EXPECT_EQ(fader.SegmentStrength(2, n), 0.3f);
}

TEST_F(SoftFader, TheWheelStepsFromTheHighestRequestedLevel)
{
    fader.SetLevel(0.5f);
    bool handled = false;
    fader.OnWheel(CPoint(0, 0), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_NEAR(fader.GetMaxLevel(), 0.51f, 1e-6);
    modifiers.control = true;
    fader.OnWheel(CPoint(0, 0), -3, handled);
    // The second step starts from the requested 0.51, though the owner never set it: 0.51 - 0.001
    // = 0.509. Starting from the 0.5 last set would give 0.499.
    EXPECT_NEAR(fader.GetMaxLevel(), 0.509f, 1e-6);
}

TEST_F(SoftFader, EqualRangeEndsAndShortTracksKeepTheLevel)
{
    fader.SetLevel(0.4f);
    fader.SetMaximum(0.0f);
    // With both ends at 0 the range has no width, and the height of 70 set below shortens the
    // track as well, so neither can be relied on as a divisor in the press or the drawing.
    fader.SetMinimum(0.0f);
    GuardedScreen screen(70, 180);
    fader.SetSize(70, 70);
    bool handled = false;
    fader.OnPointerDown(CPoint(35, 10), 1, handled);
    EXPECT_FALSE(std::isnan(fader.GetMaxLevel()));
    fader.Render(CTextureAdapter(screen.screen), CPoint(0, 0), true);
    EXPECT_FALSE(std::isnan(fader.GetMaxLevel()));
}

TEST(FaderDrawing, BothFadersStayInsideTheirRectangles)
{
    InstalledResources resources;
    for (int kind = 0; kind < 3; ++kind) {
        // Kind 0 is the skinned fader, 1 the soft one upright and 2 the soft one lying down, hence
        // the swapped width and height.
        GuardedScreen screen(kind == 2 ? 180 : 94, kind == 2 ? 70 : 200);
        CArea2* widget = nullptr;
        if (kind == 0) {
            auto* f = new CAreaFader(nullptr);
            f->SetStyle(0);
            // The top level puts the cap or knob at the end of its travel, where drawing past the
            // rectangle would show.
            f->SetLevel(1);
            widget = f;
        } else {
            auto* f = new CAreaFaderSoft(nullptr, true, kind == 2);
            f->SetText("Dim", false, false);
            f->SetLevel(1);
            widget = f;
        }
        screen.Place(widget);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*widget), 0) << kind;
    }
}

TEST(FaderDrawing, ADisabledSoftFaderShowsTrackAndCaptionOnly)
{
    InstalledResources resources;
    GuardedScreen enabledScreen(70, 180), disabledScreen(70, 180);
    auto* on = new CAreaFaderSoft(nullptr, true, false);
    auto* off = new CAreaFaderSoft(nullptr, true, false);
    enabledScreen.Place(on);
    disabledScreen.Place(off);
    for (CAreaFaderSoft* f : {on, off}) {
        f->SetText("Dim", false, false);
        // Level 0 keeps the knob at the bottom, clear of the caption rows compared below. Both
        // faders get the same text and level, so being enabled is their only difference.
        f->SetLevel(0.0f);
    }
    off->SetEnabled(false);
    enabledScreen.Render();
    disabledScreen.Render();
    // The caption box at the top is drawn alike; the knob (at 0: y = 110) only when enabled.
    int captionDiffs = 0, knobDiffs = 0;
    for (int y = 3; y < 30; ++y)
        for (int x = 6; x < 64; ++x)
            captionDiffs += enabledScreen.screen.GetPixelXY(7 + x, 7 + y) != disabledScreen.screen.GetPixelXY(7 + x, 7 + y);
    for (int y = 110; y < 180; ++y)
        knobDiffs += enabledScreen.screen.GetPixelXY(7 + 35, 7 + y) != disabledScreen.screen.GetPixelXY(7 + 35, 7 + y);
    EXPECT_GT(knobDiffs, 0);
    EXPECT_EQ(captionDiffs, 0);
}

} // namespace
