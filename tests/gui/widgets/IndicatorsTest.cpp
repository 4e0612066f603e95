/*
 * Checks the small indicator widgets, digit, dot, swatch, colour sample and progress bar, by their
 * state and by the pixels they draw. Drawing tests place a widget inside a GuardedScreen, render
 * it, then read single pixels or count the guard pixels it touched. Skin images are written as PNG
 * files to a temporary folder and loaded into a CSkinManager that is registered with
 * CAreaServices. That registration is global, so each test that makes one has to clear it before
 * its manager is destroyed. WidgetServices must exist before the widgets, since it supplies their
 * glyphs and translator.
 */
#include "gui/widgets/AreaColourSample.h"
#include "gui/widgets/AreaProgressBar.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/widgets/Digit.h"
#include "gui/widgets/Dot.h"

#include "gui/glyphs/GlyphFiles.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/GuardedScreen.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// Digits and unlisted characters are appended to "segment" as they are, while space, colon, 'a'
// and 'p' have words of their own. A capital 'A' therefore gives "segmentA", not the name for am.
TEST(Digit, TheSegmentImageNameFollowsTheCharacter)
{
    const struct
    {
        char character;
        const char* name;
    } cases[] = {{' ', "segment_off"}, {':', "segment_colon"}, {'a', "segment_am"}, {'p', "segment_pm"},
                 {'7', "segment7"},    {'0', "segment0"},      {'-', "segment-"},   {'A', "segmentA"}};
    for (const auto& c : cases)
        EXPECT_EQ(CDigit::GetImageName(c.character), c.name) << "'" << c.character << "'";
}

// Skin images for the digit and the lamp, each of its own colour.
class SkinIndicators : public ::testing::Test
{
protected:
    // The files go into a "skin" folder below the one passed to Load, and they must be written
    // before it is called. Each image is of one plain colour, so scaling it from 32 by 40 down to
    // the digit's size leaves the centre pixel's colour unchanged.
    SkinIndicators()
    {
        const auto skin = folder / "skin";
        glyph_test::WritePlainPng(skin / "segment_colon.png", 32, 40, kColon);
        glyph_test::WritePlainPng(skin / "segment7.png", 32, 40, kSeven);
        glyph_test::WritePlainPng(skin / "beat_led_on.png", 32, 32, kOn);
        glyph_test::WritePlainPng(skin / "beat_led_off.png", 32, 32, kOff);
        skins.Load(folder.Path().string());
        CAreaServices::SetSkinManager(&skins);
    }
    // Runs before the members are destroyed, so CAreaServices never keeps a pointer to a skin
    // manager that is gone.
    ~SkinIndicators() override { CAreaServices::SetSkinManager(nullptr); }

    // Reads the middle pixel of the area's rectangle in screen coordinates; for a 22 by 28 digit
    // placed at 7, 7 that is 18, 21.
    static CColourRgba Centre(const GuardedScreen& screen, const CArea2& area)
    {
        const CRect r = area.GetRect();
        return screen.screen.GetPixelXY(std::uint32_t(r.GetX() + r.GetWidth() / 2),
                                        std::uint32_t(r.GetY() + r.GetHeight() / 2));
    }

    static constexpr CColourRgba kColon{200, 10, 10, 255};
    static constexpr CColourRgba kSeven{10, 200, 10, 255};
    static constexpr CColourRgba kOn{250, 250, 0, 255};
    static constexpr CColourRgba kOff{40, 40, 0, 255};
    // Members are destroyed in reverse order, so the folder outlives the skin manager that loaded
    // from it.
    TemporaryFolder folder{"indicators-"};
    CSkinManager skins;
    WidgetServices services;
};

// The cache grows by one image for each character drawn and is emptied by a new layout, which the
// counts 1, 2, 0 and 1 follow.
TEST_F(SkinIndicators, ADigitDrawsItsSegmentImageAndKeepsItUntilTheNextLayout)
{
    GuardedScreen screen(22, 28);
    auto* digit = new CDigit(&screen.root);
    EXPECT_EQ(digit->GetWidth(), 22);
    EXPECT_EQ(digit->GetHeight(), 28);
    screen.Place(digit);
    digit->SetCharacter(':');
    screen.Render();
    EXPECT_EQ(Centre(screen, *digit), kColon);
    EXPECT_EQ(digit->GetCacheSize(), 1u);
    EXPECT_EQ(screen.TouchedGuardPixels(*digit), 0);

    // Without the skin the cached image is still drawn.
    CAreaServices::SetSkinManager(nullptr);
    // Wipes the first drawing, so that the colour found next can only come from the second Render.
    screen.screen.Fill(GuardedScreen::Guard(), false);
    screen.Render();
    EXPECT_EQ(Centre(screen, *digit), kColon);

    CAreaServices::SetSkinManager(&skins);
    digit->SetCharacter('7');
    screen.Render();
    EXPECT_EQ(Centre(screen, *digit), kSeven);
    EXPECT_EQ(digit->GetCacheSize(), 2u);

    // A new size lays the digit out again and reloads at that size.
    digit->SetSize(44, 56);
    EXPECT_EQ(digit->GetCacheSize(), 0u);
    // Only the current character is loaded again; the colon drawn earlier does not return to the
    // cache.
    screen.Render();
    EXPECT_EQ(digit->GetCacheSize(), 1u);
}

TEST_F(SkinIndicators, AMissingSegmentImageDrawsNothing)
{
    GuardedScreen screen(22, 28);
    auto* digit = new CDigit(&screen.root);
    screen.Place(digit);
    // The fixture writes files for the colon and the 7 only, so there is no image for this
    // character.
    digit->SetCharacter('3');
    screen.Render();
    EXPECT_EQ(Centre(screen, *digit), digit->GetBackgroundColour()) << "only the area's own background";
}

TEST_F(SkinIndicators, ADotShowsItsOnOrOffImage)
{
    GuardedScreen screen(10, 10);
    auto* dot = new CDot(&screen.root);
    EXPECT_EQ(dot->GetWidth(), 10);
    screen.Place(dot);
    screen.Render();
    EXPECT_EQ(Centre(screen, *dot), kOff);
    dot->SetOn(true);
    // Asked before the next Render: the change of state itself has to request the redraw.
    EXPECT_TRUE(dot->IsDirty());
    screen.Render();
    EXPECT_EQ(Centre(screen, *dot), kOn);
    EXPECT_EQ(screen.TouchedGuardPixels(*dot), 0);
}

// A round lamp: the corners of its picture are transparent and show the
// ground around the lamp.
TEST(DotDrawing, TheLampsTransparentCornersShowTheGround)
{
    TemporaryFolder folder("dot-");
    // The picture has the dot's own size of 10 by 10, so its corner pixels fall on the corners of
    // the widget.
    CQuorvixImage lamp(10, 10);
    lamp.Fill(CColourRgba(250, 250, 0, 255), false);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {9u, 0u}, {0u, 9u}, {9u, 9u}})
        lamp.SetPixelXY(x, y, CColourRgba(0u));
    // Both assertions come before the skin manager is registered, so a failed write returns from
    // the test with nothing left in CAreaServices. On and off share one picture, as only the
    // transparency matters here.
    ASSERT_TRUE(glyph_test::WritePng(folder / "skin" / "beat_led_on.png", lamp));
    ASSERT_TRUE(glyph_test::WritePng(folder / "skin" / "beat_led_off.png", lamp));
    CSkinManager skins;
    skins.Load(folder.Path().string());
    CAreaServices::SetSkinManager(&skins);
    WidgetServices services;
    GuardedScreen screen(10, 10);
    auto* dot = new CDot(&screen.root);
    dot->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    screen.Place(dot);
    dot->SetOn(true);
    screen.Render();
    // The skin manager is local to this test and has to be unregistered before it goes out of
    // scope; the checks below need only the finished pixels.
    CAreaServices::SetSkinManager(nullptr);
    const int g = GuardedScreen::kGuard;
    // With a border of 7, the widget's corners lie at 7, 7 and 16, 16, where the grey background
    // must show through; 12, 12 lies inside the lamp.
    EXPECT_EQ(screen.screen.GetPixelXY(g, g), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(screen.screen.GetPixelXY(g + 9, g + 9), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(screen.screen.GetPixelXY(g + 5, g + 5), CColourRgba(250, 250, 0, 255));
}

// The prefix counts only with its underscore and only at the start, and it is removed once: "clr"
// and "xclr_a" stay whole, "clr_clr_x" becomes "clr_x", and "Clr_" leaves an empty name.
TEST(Swatch, NamesLoseALeadingClrInAnyLetterCase)
{
    WidgetServices services;
    const struct
    {
        const char* given;
        const char* kept;
    } cases[] = {{"clr_Red", "Red"},   {"CLR_Blue", "Blue"}, {"Clr_", ""},         {"clr", "clr"},
                 {"xclr_a", "xclr_a"}, {"Amber", "Amber"},   {"clr_clr_x", "clr_x"}};
    for (const auto& c : cases) {
        CAreaSwatch swatch(nullptr);
        swatch.SetName(c.given);
        EXPECT_EQ(swatch.GetSwatchName(), c.kept) << c.given;
    }
}

TEST(Swatch, PressesReachTheOwnerOnlyWhileEnabled)
{
    WidgetServices services;
    CArea2 parent(nullptr, false, 300, 300);
    CAreaSwatch swatch(&parent);
    EXPECT_EQ(swatch.GetTextColour(), swatch.GetBackgroundColour()) << "its colour starts as the background";
    EXPECT_EQ(swatch.GetFontSize(), 11);
    struct Owner
    {
        int presses = 0;
        int doubleClicks = 0;
        int button = 0;
    } owner;
    // The callbacks capture nothing and reach the counters through the owner pointer, which comes
    // back to them as void*.
    swatch.SetOnPress(&owner, [](void* o, CAreaSwatch*) { ++static_cast<Owner*>(o)->presses; });
    swatch.SetOnDoubleClick(&owner, [](void* o, CAreaSwatch*, int button) {
        ++static_cast<Owner*>(o)->doubleClicks;
        static_cast<Owner*>(o)->button = button;
    });
    bool handled = false;
    swatch.OnPointerDown(CPoint(1, 1), 1, handled);
    EXPECT_TRUE(handled);
    // Cleared before each call whose result is checked, so an earlier true cannot pass for a new
    // one.
    handled = false;
    swatch.OnDoubleClick(CPoint(1, 1), 3, handled);
    EXPECT_EQ(owner.presses, 1);
    EXPECT_EQ(owner.doubleClicks, 1);
    EXPECT_EQ(owner.button, 3);
    swatch.SetEnabled(false);
    handled = false;
    // A disabled swatch still takes the press but does not tell the owner, so the counts stay at
    // 1.
    swatch.OnPointerDown(CPoint(1, 1), 1, handled);
    EXPECT_TRUE(handled) << "handled in every case";
    swatch.OnDoubleClick(CPoint(1, 1), 1, handled);
    EXPECT_EQ(owner.presses, 1);
    EXPECT_EQ(owner.doubleClicks, 1);
}

TEST(ColourSample, APressReportsTheButtonWhileEnabled)
{
    WidgetServices services;
    CAreaColourSample sample(nullptr);
    EXPECT_EQ(sample.GetWidth(), 100);
    EXPECT_EQ(sample.GetHeight(), 50);
    int button = 0;
    sample.SetOnPress(&button, [](void* o, CAreaColourSample*, int b) { *static_cast<int*>(o) = b; });
    bool handled = false;
    sample.OnPointerDown(CPoint(0, 0), 2, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(button, 2);
    sample.SetEnabled(false);
    sample.OnPointerDown(CPoint(0, 0), 1, handled);
    // Still the 2 of the first press; button 1 was pressed while disabled and not reported.
    EXPECT_EQ(button, 2);
}

// The filled width is the kept value times the 200 pixels of the bar, rounded down: 0.25 gives 50,
// and 0.999 gives 199.8 and so 199, which means that only a full value fills the bar. NaN counts
// as zero and infinity as one.
TEST(ProgressBar, TheValueIsKeptWithinZeroAndOne)
{
    WidgetServices services;
    CAreaProgressBar bar(nullptr);
    EXPECT_EQ(bar.GetWidth(), 200);
    EXPECT_EQ(bar.GetHeight(), 80);
    EXPECT_EQ(bar.GetMaximum(), 1.0f);
    const struct
    {
        float given;
        float kept;
        std::int32_t filled;
    } cases[] = {{0.25f, 0.25f, 50},
                 {1.5f, 1.0f, 200},
                 {-0.5f, 0.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
                 {std::numeric_limits<float>::infinity(), 1.0f, 200},
                 {0.999f, 0.999f, 199}};
    for (const auto& c : cases) {
        // Starts each case from a value that no case expects, so a call that was ignored would
        // show up as 0.5.
        bar.SetValue(0.5f);
        bar.SetValue(c.given);
        EXPECT_EQ(bar.GetValue(), c.kept) << c.given;
        EXPECT_EQ(bar.GetFilledWidth(), c.filled) << c.given;
    }
}

// The angle brackets come from MarkTranslation and prove that the word passed through the
// translator, which must be installed before the bar is made.
TEST(ProgressBar, ANewBarShowsTheTranslatedWordInUpperCase)
{
    WidgetServices services;
    CAreaProgressBar bar(nullptr);
    EXPECT_EQ(bar.GetText(), "<PROGRESS>");
    bar.SetText("loading");
    EXPECT_EQ(bar.GetText(), "loading") << "set texts are not translated";
}

TEST(ProgressBar, TheFillCoversTheFractionOfTheLowerHalf)
{
    WidgetServices services;
    GuardedScreen screen(200, 80);
    auto* bar = new CAreaProgressBar(&screen.root);
    bar->SetTextColour(CColourRgba(0, 255, 0, 255));
    bar->SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    screen.Place(bar);
    // A quarter of 200 pixels puts the end of the fill at x = 50.
    bar->SetValue(0.25f);
    screen.Render();
    EXPECT_EQ(screen.TouchedGuardPixels(*bar), 0);
    // Fill panels are more opaque than the empty panel's interior: the
    // filled part (framed) ends at x = 50.
    const int y = GuardedScreen::kGuard + 60;
    // The row is 60 of 80, in the lower half where the fill is drawn; x = 25 lies in the filled
    // part and x = 100 in the empty part.
    const CColourRgba inside = screen.screen.GetPixelXY(GuardedScreen::kGuard + 25, y);
    const CColourRgba outside = screen.screen.GetPixelXY(GuardedScreen::kGuard + 100, y);
    EXPECT_NE(inside, outside);
    EXPECT_EQ(screen.screen.GetPixelXY(GuardedScreen::kGuard + 40, y), inside);
    // Starts at the first column after the fill, so a fill one pixel too wide fails; it stops at
    // 190 to leave out the right end of the bar.
    for (int x = 50; x < 190; ++x)
        EXPECT_EQ(screen.screen.GetPixelXY(std::uint32_t(GuardedScreen::kGuard + x), y), outside) << x;
}

} // namespace

namespace {

// Six states in pairs: a swatch with a short and an overlong name, a sample enabled and disabled,
// and a bar empty and full.
TEST(IndicatorDrawing, SwatchesSamplesAndBarsDrawInsideTheirRectangles)
{
    WidgetServices services;
    for (int state = 0; state < 6; ++state) {
        SCOPED_TRACE(state);
        GuardedScreen screen(100, 100);
        CArea2* widget = nullptr;
        if (state < 2) {
            auto* swatch = new CAreaSwatch(&screen.root);
            swatch->SetName(state == 0 ? "clr_Red" : "A name far too long for the swatch it labels");
            swatch->SetTextColour(CColourRgba(200, 0, 0, 255));
            widget = swatch;
        } else if (state < 4) {
            auto* sample = new CAreaColourSample(&screen.root);
            sample->SetTextColour(CColourRgba(0, 0, 200, 255));
            sample->SetEnabled(state == 2);
            widget = sample;
        } else {
            auto* bar = new CAreaProgressBar(&screen.root);
            // The default width of 200 would not fit the 100 by 100 screen, and the size has to be
            // set before Place, which takes the rectangle from the widget's current size.
            bar->SetSize(100, 80);
            bar->SetValue(state == 4 ? 0.0f : 1.0f);
            widget = bar;
        }
        screen.Place(widget);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*widget), 0);
    }
}

} // namespace
