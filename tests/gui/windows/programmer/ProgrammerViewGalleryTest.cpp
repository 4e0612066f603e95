// The gallery of the programmer view: the main screen at 1280 x 800 with each
// of the eight attribute pages, first with nothing selected (every control
// disabled), then with spots selected and programmed (active controls in
// red, those on a remote panel's encoders captioned in blue), and a sheet of
// attribute value pictures and wheel belts. Each
// picture is checked at chosen points.
#include "gui/windows/programmer/AreaViewProgrammer.h"

#include "../../../engine/EngineThreadProbe.h"
#include "../GalleryPicture.h"
#include "support/CaptionContrast.h"
#include "../MainScreenEngine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "gui/TextureAdapter.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AttributeDrawing.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

CQuorvixImage Draw(CAreaMain& main)
{
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    gallery_picture::ExpectReadable(main, image);
    return image;
}

CRect OnScreen(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

// How many pixels of the rectangle are near the colour.
int CountNear(const CQuorvixImage& image, const CRect& rect, const CColourRgba& colour)
{
    int count = 0;
    for (std::int32_t y = rect.GetY(); y < rect.GetY() + rect.GetHeight(); ++y)
        for (std::int32_t x = rect.GetX(); x < rect.GetX() + rect.GetWidth(); ++x) {
            const CColourRgba p = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
            if (std::abs(p.GetRed() - colour.GetRed()) < 40 && std::abs(p.GetGreen() - colour.GetGreen()) < 40 &&
                std::abs(p.GetBlue() - colour.GetBlue()) < 40)
                ++count;
        }
    return count;
}

// Every caption of an enabled button of the view, measured on the drawn
// screen against its face: each keeps the least contrast, also where the
// active red tints the face (a lit page button, a programmed "FX").
int MeasureCaptions(CAreaMain& main, const CAreaViewProgrammer& view, const std::string& page)
{
    std::vector<CArea2::STextDrawn> drawn;
    CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
    const CQuorvixImage screen = Draw(main);
    CArea2::SetTextObserver(nullptr);
    int measured = 0;
    for (const CArea2::STextDrawn& text : drawn) {
        const auto* button = dynamic_cast<const CAreaButton*>(text.area);
        if (button == nullptr || !button->IsEnabled() || text.ink.GetWidth() == 0)
            continue;
        bool inView = false;
        for (const CArea2* up = button; up && !inView; up = up->GetParent())
            inView = up == &view;
        if (!inView)
            continue;
        const caption_contrast::SMeasured colours =
            caption_contrast::Measure(screen, caption_contrast::InkOnImage(text));
        std::printf("%-12s %-14s face %3d,%3d,%3d text %3d,%3d,%3d %5.2f:1\n", page.c_str(), text.text.c_str(),
                    colours.ground.GetRed(), colours.ground.GetGreen(), colours.ground.GetBlue(), colours.text.GetRed(),
                    colours.text.GetGreen(), colours.text.GetBlue(), colours.Ratio());
        EXPECT_GE(colours.Ratio(), caption_contrast::kLeast) << page << ": \"" << text.text << "\"";
        ++measured;
    }
    return measured;
}

const char* const kPageNames[] = {"beam", "position", "colour-mix", "colour-fix", "gobo", "custom", "misc", "frame"};

class ProgrammerViewGalleryTest : public ::testing::Test
{
protected:
    ProgrammerViewGalleryTest() : main(nullptr, 1280, 800, &rig.hub)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
        main.SetVisible(true);
        view = dynamic_cast<CAreaViewProgrammer*>(main.GetProgrammer()->GetView());
    }
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { main.Tick(0.04); });
    }
    void ShowPage(std::int32_t group)
    {
        view->GetPageButton(group)->SimulatePress();
        view->GetPageButton(group)->SimulateRelease();
        ASSERT_TRUE(Until([&] { return view->GetCurrentGroup() == group; }));
        // The page button's lamp follows the dashboard a delivery later.
        CAreaButtonSoft* button = view->GetPageButton(group);
        ASSERT_TRUE(Until([&] { return button->IsOn() && !button->IsPressed(); })) << "page " << group;
        rig.RunFrames(3);
        main.Tick(0.04);
    }

    widget_test::InstalledResources resources{"StagorinPro"};
    enginetest::CEngineThreadProbe probe;
    MainScreenEngine rig{[this](EPartSlot slot, CEngine&) {
        CPartSlot part;
        if (slot == EPartSlot::Dumper) {
            part.object = &probe;
            part.tick = [this](double) { probe.Tick(); };
        }
        return part;
    }};
    CAreaMain main;
    CAreaViewProgrammer* view = nullptr;
};

} // namespace

TEST_F(ProgrammerViewGalleryTest, EveryPageDisabledAndActive)
{
    ASSERT_NE(view, nullptr);
    // Showing the screen shows every child of every area: the controls of
    // the pages not shown, not laid out yet, must not come up over the page
    // buttons at the view's corner.
    for (int showing = 0; showing < 2; ++showing) {
        if (showing == 1) {
            main.SetVisible(false);
            main.SetVisible(true);
        }
        for (const auto& control : view->GetControls())
            EXPECT_EQ(control.area->IsVisible(), control.group == view->GetCurrentGroup())
                << control.area->GetName() << " of page " << control.group;
    }
    for (std::int32_t group = 0; group < 8; ++group) {
        ShowPage(group);
        gallery_picture::Write(Draw(main), std::string("programmer-view-") + kPageNames[group] + "-disabled");
    }
    ASSERT_TRUE(rig.Patch(3));
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    selection.Set(rig.Patched(0));
    selection.Add(rig.Patched(1));
    selection.Add(rig.Patched(2));
    ASSERT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 3; }));
    std::vector<CArgument> levels;
    for (float level : {0.3f, 0.7f, 0.5f})
        levels.push_back(CArgument::CArgumentOfFloat(level));
    rig.hub.GetDashboardProgrammer()->SetValues(Feature::Dimmer, levels);
    for (std::int32_t group = 7; group >= 0; --group) {
        ShowPage(group);
        const CQuorvixImage screen = Draw(main);
        gallery_picture::Write(screen, std::string("programmer-view-") + kPageNames[group] + "-active");
        EXPECT_GT(MeasureCaptions(main, *view, kPageNames[group]), 0) << kPageNames[group];
        if (group == 0) {
            // The programmed dimmer is drawn in the active red, its page button lit.
            CAreaFaderSoft* dimmer = view->FindFader(0, Feature::Dimmer);
            ASSERT_TRUE(Until([&] { return dimmer->GetGraphColour() == CAreaViewProgrammer::kActiveColour; }));
            const CQuorvixImage lit = Draw(main);
            gallery_picture::Write(lit, "programmer-view-beam-active");
            EXPECT_GT(MeasureCaptions(main, *view, "beam lit"), 0);
            EXPECT_GT(CountNear(lit, OnScreen(*dimmer), CColourRgba(255, 0, 0, 255)), 50);
            EXPECT_EQ(CountNear(lit, OnScreen(*view->FindFader(0, Feature::Zoom)), CColourRgba(255, 0, 0, 255)), 0);
        }
    }

    // The wheels a remote panel's encoders show have their captions in the
    // encoder blue: here the first four of the Beam page.
    ASSERT_TRUE(probe.Run([this] { rig.engine.GetDashboardProgrammer()->ScrollWheels(0, 4); }));
    CPrxDashboardProgWheel* first = rig.hub.GetDashboardProgrammer()->GetWheel(0);
    CPrxDashboardProgWheel* fifth = rig.hub.GetDashboardProgrammer()->GetWheel(4);
    ASSERT_TRUE(first && fifth);
    ASSERT_TRUE(Until([&] { return first->IsVisible() && !fifth->IsVisible(); }));
    main.Tick(0.04);
    const CQuorvixImage encoders = Draw(main);
    gallery_picture::Write(encoders, "programmer-view-beam-encoder");
    const CColourRgba blue = CAreaViewProgrammer::kEncoderColour;
    for (const CAreaViewProgrammer::SControl& control : view->GetControls()) {
        if (control.group != 0 || control.kind != CAreaViewProgrammer::kFader || !control.area->IsVisible())
            continue;
        const int shown = CountNear(encoders, OnScreen(*control.area), blue);
        if (control.wheel >= 0 && control.wheel < 4)
            EXPECT_GT(shown, 5) << control.caption << " on an encoder";
        else
            EXPECT_EQ(shown, 0) << control.caption << " on no encoder";
    }
}

TEST_F(ProgrammerViewGalleryTest, ValuePicturesAndBelts)
{
    // A sheet of 64 x 64 tiles: bars, signed bars, colours, crosses, texts and glyphs.
    CQuorvixImage sheet(8 * 72 + 8, 3 * 72 + 8);
    sheet.Fill(CColourRgba(32, 32, 32, 255), false);
    const CColourRgba text(220, 220, 220, 255);
    const CColourRgba ground(0, 0, 0, 255);
    std::vector<std::pair<std::uint32_t, CArgument>> tiles;
    for (float level : {0.0f, 0.5f, 1.0f})
        tiles.emplace_back(Feature::Dimmer, CArgument::CArgumentOfFloat(level));
    tiles.emplace_back(Feature::Zoom, CArgument::CArgumentOfFloat(0.7f));
    tiles.emplace_back(Feature::Gobo1Rotation, CArgument::CArgumentOfFloat(-0.5f));
    tiles.emplace_back(Feature::PrismRotation, CArgument::CArgumentOfFloat(0.5f));
    for (float x : {-1.0f, 0.0f, 0.6f})
        tiles.emplace_back(Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(x, x / 2)));
    CArgument two;
    two.AddColour(CColourValue(CColourRgba(255, 0, 0, 255)));
    two.AddColour(CColourValue(CColourRgba(0, 0, 255, 255)));
    tiles.emplace_back(Feature::Colour1, two);
    CArgument four(two);
    four.AddColour(CColourValue(CColourRgba(0, 255, 0, 255)));
    four.AddColour(CColourValue(CColourRgba(255, 255, 0, 255)));
    tiles.emplace_back(Feature::Colour2, four);
    tiles.emplace_back(Feature::ColourRgb, two);
    CArgument on;
    on.SetBool(true);
    CArgument off;
    off.SetBool(false);
    for (std::uint32_t feature : {Feature::Shutter, Feature::LampOn, Feature::LampOff, Feature::Reset})
        tiles.emplace_back(feature, on);
    tiles.emplace_back(Feature::Shutter, off);
    for (std::uint32_t facets : {0u, 3u, 8u})
        tiles.emplace_back(Feature::Prism, CArgument::CArgumentOfUnsigned(facets));
    tiles.emplace_back(Feature::Macro, CArgument::CArgumentOfUnsigned(12));
    CArgument gobo;
    gobo.SetString("NO_07");
    tiles.emplace_back(Feature::Gobo1, gobo);
    CFxValue circle;
    circle.SetShape(1);
    tiles.emplace_back(Feature::IntensityFx, CArgument::CArgumentOfShape(circle));
    for (std::size_t n = 0; n < tiles.size() && n < 24; ++n) {
        CQuorvixImage tile(64, 64);
        tile.Fill(ground, false);
        DrawAttributeValue(tiles[n].first, tiles[n].second, text, ground, CPrxPersReference(), tile,
                           rig.hub.GetGoboManager());
        tile.FlattenAlpha();
        sheet.CopyImageAtXY(8 + 72 * std::int32_t(n % 8), 8 + 72 * std::int32_t(n / 8), tile, false);
    }
    gallery_picture::Write(sheet, "attribute-value-pictures");
    // The half dimmer: its lower half lit, its upper half dim.
    const CColourRgba lower = sheet.GetPixelXY(8 + 72 + 4, 8 + 60);
    const CColourRgba upper = sheet.GetPixelXY(8 + 72 + 4, 8 + 4);
    EXPECT_GT(lower.GetRed(), upper.GetRed());

    // Belts: the Colour Fix page of a spot selection, drawn from the screen.
    // The wheel names the spot before the library mirrors hold its model:
    // the belt fills in once they do.
    ASSERT_TRUE(rig.Patch(1));
    rig.hub.GetSelectionFixture()->Set(rig.Patched(0));
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetSelectionFixture()->GetCount() == 1; }));
    ShowPage(3);
    CAreaBelt* belt = view->GetBelt(Feature::Colour1);
    ASSERT_NE(belt, nullptr);
    ASSERT_TRUE(Until([&] { return belt->GetEntryCount() == 4; })) << belt->GetEntryCount() << " entries";
    rig.RunFrames(3);
    main.Tick(0.04);
    const CQuorvixImage screen = Draw(main);
    gallery_picture::Write(screen, "programmer-view-colour-fix-belts");

    // The belt's window holds its slots, White, Red, Green and Blue from the
    // bottom up, each a square of the entry side.
    const CRect window = belt->GetWindowRect().Translated(OnScreen(*belt).GetOrigin());
    const std::int32_t side = belt->GetSide();
    const struct
    {
        std::int32_t entry;
        CColourRgba colour;
    } slots[] = {{0, CColourRgba(255, 255, 255, 255)},
                 {1, CColourRgba(255, 0, 0, 255)},
                 {2, CColourRgba(0, 255, 0, 255)},
                 {3, CColourRgba(0, 0, 255, 255)}};
    for (const auto& slot : slots) {
        const CRect square(window.GetX(), window.GetBottom() - side - slot.entry * belt->GetPitch(), side, side);
        EXPECT_GT(CountNear(screen, square, slot.colour), side * side / 2) << "entry " << slot.entry;
    }
    // Nothing of a belt reaches past its own rectangle: with the belts
    // hidden the rest of the screen is the same, pixel for pixel.
    std::vector<CRect> belts;
    for (std::uint32_t feature : {Feature::Colour1, Feature::Colour2, Feature::Colour3})
        belts.push_back(OnScreen(*view->GetBelt(feature)));
    for (std::uint32_t feature : {Feature::Colour1, Feature::Colour2, Feature::Colour3})
        view->GetBelt(feature)->SetVisible(false);
    const CQuorvixImage without = Draw(main);
    int outside = 0;
    for (std::uint32_t y = 0; y < screen.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < screen.GetWidth(); ++x) {
            const CPoint point{std::int32_t(x), std::int32_t(y)};
            if (std::none_of(belts.begin(), belts.end(), [&](const CRect& r) { return r.Contains(point); }) &&
                screen.GetPixelXY(x, y) != without.GetPixelXY(x, y))
                ++outside;
        }
    EXPECT_EQ(outside, 0);
    for (std::uint32_t feature : {Feature::Colour1, Feature::Colour2, Feature::Colour3})
        view->GetBelt(feature)->SetVisible(true);
}
