// The wheel belts of the programmer view on a fresh data folder, as the
// desk draws them on a real X server: two factory spots with a colour wheel
// and a gobo wheel are selected from the command line, and the Colour Fix
// and Gobo pages show each slot's colour swatch and gobo picture, read from
// the drawn screen. The start-up log holds no complaint of the gobo
// libraries or the glyph pages.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kChildFlag = "STAGORIN_BELTS_DESK_UNDER_XVFB";

const std::string kShow = desktest::ShowText(
    desktest::kArtNetStage, desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "S", 2, 1, 30));

CRect OnScreen(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

CQuorvixImage Draw(CAreaMain& main)
{
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    return image;
}

// The square of a belt entry as drawn, entry 0 at the bottom of the window.
CRect EntrySquare(const CAreaBelt& belt, std::int32_t entry)
{
    const CRect window = belt.GetWindowRect().Translated(OnScreen(belt).GetOrigin());
    const std::int32_t side = belt.GetSide();
    return CRect(window.GetX(), window.GetBottom() + belt.GetScroll() - side - entry * belt.GetPitch(), side, side);
}

// How many pixels of the rectangle lie within 40 of the colour in each channel.
int CountNear(const CQuorvixImage& image, const CRect& rect, int red, int green, int blue)
{
    int count = 0;
    for (std::int32_t y = std::max(rect.GetY(), 0); y < rect.GetBottom() && y < std::int32_t(image.GetHeight()); ++y)
        for (std::int32_t x = std::max(rect.GetX(), 0); x < rect.GetRight() && x < std::int32_t(image.GetWidth()); ++x) {
            const CColourRgba p = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
            if (std::abs(p.GetRed() - red) < 40 && std::abs(p.GetGreen() - green) < 40 && std::abs(p.GetBlue() - blue) < 40)
                ++count;
        }
    return count;
}

// The share of light pixels (every channel above 160) in the rectangle.
double LightShare(const CQuorvixImage& image, const CRect& rect)
{
    int light = 0;
    int all = 0;
    for (std::int32_t y = rect.GetY(); y < rect.GetBottom(); ++y)
        for (std::int32_t x = rect.GetX(); x < rect.GetRight(); ++x) {
            const CColourRgba p = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
            ++all;
            if (p.GetRed() > 160 && p.GetGreen() > 160 && p.GetBlue() > 160)
                ++light;
        }
    return all ? double(light) / all : 0.0;
}

std::string Logs()
{
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(desktest::DataFolder() / "Logs", error))
        if (entry.is_regular_file())
            text += ReadWholeFile(entry.path());
    return text;
}

void ShowTheBelts()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    desktest::DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCommandLine* line = hub->GetCommandLine();
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 2 && line->GetCount() > 1 && line->GetLine(0) == "> ";
    }));
    auto* view = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 2'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 2"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionFixture()->GetCount() == 2; }));

    // The colour wheel: White, Red, Orange, Yellow, Green, Cyan, Blue and
    // Magenta from the bottom up; the window shows the first few.
    ASSERT_TRUE(desk.Click(Middle(view->GetPageButton(3))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetCurrentGroup() == 3; }));
    CAreaBelt* colours = view->GetBelt(Feature::Colour1);
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return colours->IsEnabled() && colours->GetEntryCount() == 8; }))
        << colours->GetEntryCount() << " colour entries";
    // The slots' colours reach the belt after the slots: wait until the
    // first swatch, white at the bottom, is drawn.
    const std::int32_t side = colours->GetSide();
    CQuorvixImage screen = Draw(*main);
    EXPECT_TRUE(desk.RunUntil([&] {
        screen = Draw(*main);
        return CountNear(screen, EntrySquare(*colours, 0), 255, 255, 255) > side * side / 3;
    })) << "no white swatch";
    const struct
    {
        int red, green, blue;
    } swatches[] = {{255, 255, 255}, {255, 0, 0}, {255, 128, 0}, {255, 255, 0},
                    {0, 255, 0},     {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
    const CRect window = colours->GetWindowRect().Translated(OnScreen(*colours).GetOrigin());
    int shown = 0;
    for (std::int32_t entry = 0; entry < 8; ++entry) {
        const CRect square = EntrySquare(*colours, entry);
        if (square.GetY() < window.GetY())
            break;
        ++shown;
        const auto& swatch = swatches[entry];
        EXPECT_GT(CountNear(screen, square, swatch.red, swatch.green, swatch.blue), side * side / 3)
            << "colour entry " << entry;
    }
    EXPECT_GE(shown, 2);

    // The gobo wheel: open, then star, dots, rings, cloud, fire and leaves,
    // each its own picture: the open gobo a light disc, the others less
    // light and each different from the one below.
    ASSERT_TRUE(desk.Click(Middle(view->GetPageButton(4))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetCurrentGroup() == 4; }));
    CAreaBelt* gobos = view->GetBelt(Feature::Gobo1);
    ASSERT_NE(gobos, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return gobos->IsEnabled() && gobos->GetEntryCount() == 7; }))
        << gobos->GetEntryCount() << " gobo entries";
    // The pictures, likewise: wait until the open gobo shows its light disc.
    EXPECT_TRUE(desk.RunUntil([&] {
        screen = Draw(*main);
        return LightShare(screen, EntrySquare(*gobos, 0)) > 0.5;
    })) << "no open gobo";
    const CRect goboWindow = gobos->GetWindowRect().Translated(OnScreen(*gobos).GetOrigin());
    const double open = LightShare(screen, EntrySquare(*gobos, 0));
    EXPECT_GT(open, 0.5) << "the open gobo";
    double below = open;
    for (std::int32_t entry = 1; entry < 7; ++entry) {
        const CRect square = EntrySquare(*gobos, entry);
        if (square.GetY() < goboWindow.GetY())
            break;
        const double share = LightShare(screen, square);
        EXPECT_GT(share, 0.02) << "gobo entry " << entry;
        EXPECT_LT(share, open) << "gobo entry " << entry;
        EXPECT_NE(share, below) << "gobo entry " << entry;
        below = share;
    }

    // Nothing in the log of the gobos or the glyph pages but their counts.
    const std::string log = Logs();
    EXPECT_EQ(log.find("[GoboLibrary]"), std::string::npos) << log;
    EXPECT_EQ(log.find("loaded 0 images"), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not find \""), std::string::npos) << log;
}

TEST(BeltsDeskXvfb, TheColourAndGoboBeltsOfAFactorySpotShowItsSwatchesAndPictures)
{
    DriveTheDeskUnderXvfb(kChildFlag, "belts-desk-xvfb-", "1024x768x24", "BeltsDeskXvfb.*", false, ShowTheBelts);
}

} // namespace
