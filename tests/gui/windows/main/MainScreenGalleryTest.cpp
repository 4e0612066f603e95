// The gallery pages of the main screen: the whole screen drawn at 1024 x 768,
// 1280 x 800 and 1920 x 1080 over the program's dashboards, with the
// progress and power dialogs, written to the build folder's gallery and
// checked at chosen points against the drawing rules.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "engine/files/BaseFileManager.h"
#include "gui/TextureAdapter.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/dialogs/DialogProgress.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaCommandLine.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "support/RunCommand.h"
#include "utils/system/ProgramVersion.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace mainscreen_test;
namespace fs = std::filesystem;

namespace {

const CColourRgba kScreen(48, 48, 48, 255);
const CColourRgba kBlack(0, 0, 0, 255);

// Writes the image as a binary PPM and, when ImageMagick is there, as PNG.
void WritePicture(const CQuorvixImage& image, const fs::path& png)
{
    fs::create_directories(png.parent_path());
    fs::path ppm = png;
    ppm.replace_extension(".ppm");
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba c = image.GetPixelXY(x, y);
            const char rgb[3] = {char(c.GetRed()), char(c.GetGreen()), char(c.GetBlue())};
            out.write(rgb, 3);
        }
    out.close();
    if (RunCommand(std::string("command -v convert >/dev/null 2>&1")) &&
        RunCommand("convert '" + ppm.string() + "' '" + png.string() + "'"))
        fs::remove(ppm);
}

CQuorvixImage Draw(CAreaMain& main)
{
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    gallery_picture::ExpectReadable(main, image);
    return image;
}

// Pixels of the rectangle that are clearly red (a lit lamp tinted red).
int RedPixels(const CQuorvixImage& image, const CRect& rect)
{
    int count = 0;
    for (int y = rect.GetY(); y < rect.GetBottom(); ++y)
        for (int x = rect.GetX(); x < rect.GetRight(); ++x) {
            const CColourRgba c = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
            if (c.GetRed() > 180 && c.GetGreen() < 80 && c.GetBlue() < 80)
                ++count;
        }
    return count;
}

CRect InMain(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

// The visible LED buttons of the tree under the area, with their rectangles
// on the screen and whether they lie wholly inside the part of the screen
// that the areas above them leave to draw in (each cuts its children off at
// its own edges).
struct SPlacedButton
{
    const CArea2* button;
    CRect rect;
    bool whole;
};

CRect Common(const CRect& a, const CRect& b)
{
    const int left = std::max(a.GetX(), b.GetX());
    const int top = std::max(a.GetY(), b.GetY());
    const int right = std::min(a.GetRight(), b.GetRight());
    const int bottom = std::min(a.GetBottom(), b.GetBottom());
    return CRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void CollectButtons(const CArea2& area, const CPoint& origin, const CRect& clip, std::vector<SPlacedButton>& out)
{
    for (int i = 0; i < area.GetChildCount(); ++i) {
        const CArea2* child = area.GetChild(i);
        if (!child->IsVisible())
            continue;
        const CRect at(origin.GetX() + child->GetX(), origin.GetY() + child->GetY(), child->GetWidth(),
                       child->GetHeight());
        if (child->GetName() == "CAreaButtonLed")
            out.push_back({child, at, Common(at, clip) == at});
        CollectButtons(*child, at.GetOrigin(), Common(at, clip), out);
    }
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.GetX() < b.GetRight() && b.GetX() < a.GetRight() && a.GetY() < b.GetBottom() &&
           b.GetY() < a.GetBottom();
}

// Pixels of the rectangle that differ from the colour.
int PixelsOtherThan(const CQuorvixImage& image, const CRect& rect, const CColourRgba& colour)
{
    int count = 0;
    for (int y = rect.GetY(); y < rect.GetBottom(); ++y)
        for (int x = rect.GetX(); x < rect.GetRight(); ++x)
            if (image.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) != colour)
                ++count;
    return count;
}

class MainScreenGalleryTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

TEST_P(MainScreenGalleryTest, TheMainScreenReadsAsTheRulesDrawIt)
{
    const auto [width, height] = GetParam();
    CAreaMain main(nullptr, width, height, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaDisplay& display = *main.GetDisplay();
    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.IsLit(4) && dashboard.GetPage() == 0; }));
    main.Tick(0.04);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const fs::path folder = fs::path(STAGORIN_BINARY_DIR) / "gallery";

    CQuorvixImage screen = Draw(main);
    WritePicture(screen, folder / ("main-screen-" + size + ".png"));
    const int top = CAreaMain::DisplayHeight(width, height);
    const CRect band = CAreaMain::BottomBand(width, height).bankFaders;
    // The fader strip stands in the band: its playback display is black
    // inside its bezel, the screen grey shows between its faders.
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(band.GetX() + 20), std::uint32_t(top + 25)), kBlack);
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(band.GetX() + 1), std::uint32_t(top + 200)), kScreen);
    // The tab band above and between the tabs, the black display below them.
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(display.GetX() + 4), 2), kScreen);
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(display.GetX() + 4), 50), kScreen);
    // The start page shows the operator view, the palette blocks at its
    // right over the black of the display.
    const CQuorvixImage start = screen;
    EXPECT_NE(screen.GetPixelXY(std::uint32_t(display.GetX() + display.GetWidth() - 20), std::uint32_t(top / 2)),
              kBlack);
    // The Status tab is current: its lamp is red, Patch's is not.
    EXPECT_GT(RedPixels(screen, InMain(*display.GetTab(4))), 20);
    EXPECT_EQ(RedPixels(screen, InMain(*display.GetTab(10))), 0);
    // The master and edit strips stand on the screen background too.
    EXPECT_EQ(screen.GetPixelXY(2, std::uint32_t(top - 5)), kScreen);

    // Every button of the screen is drawn whole: inside the screen and inside
    // each area it stands in (which would cut it off), and on no other button.
    std::vector<SPlacedButton> buttons;
    CollectButtons(main, CPoint(), CRect(0, 0, width, height), buttons);
    // Twelve tabs, blackout, six edit buttons, ten programmer buttons, the
    // fader strip's four selection buttons, Tempo and Break and, on the wide
    // layout, the keypad's nineteen keys.
    EXPECT_EQ(buttons.size(), width >= 1920 ? 54u : 35u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CAreaButtonLed& button = static_cast<const CAreaButtonLed&>(*buttons[i].button);
        const std::string name = button.GetText() + " at " + std::to_string(buttons[i].rect.GetX()) + "," +
                                 std::to_string(buttons[i].rect.GetY());
        EXPECT_TRUE(buttons[i].whole) << name << " is cut off";
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect))
                << name << " and " << static_cast<const CAreaButtonLed&>(*buttons[j].button).GetText();
        // Its rounded corners show the ground it stands on: the grey of the
        // screen and of the tab band, never a black patch.
        const CRect r = buttons[i].rect;
        for (const auto& [x, y] : {std::pair{r.GetX(), r.GetY()}, {r.GetRight() - 1, r.GetY()},
                                   {r.GetX(), r.GetBottom() - 1}, {r.GetRight() - 1, r.GetBottom() - 1}})
            EXPECT_EQ(screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y)), kScreen) << name << " corner " << x
                                                                                        << "," << y;
    }

    // The command line greets with the desk's edition and the program's
    // version in the row above its fresh prompt, and the row shows it.
    const CAreaCommandLine& line = *main.GetMidSection()->GetCommandLine();
    ASSERT_GT(line.GetRowCount(), 1);
    EXPECT_EQ(line.GetRow(line.GetRowCount() - 1)->GetText(), "> ");
    const CAreaLabel& newest = *line.GetRow(line.GetRowCount() - 2);
    EXPECT_EQ(newest.GetText(), "StagorinPro v" + FormatVersionText(GetProgramVersion()));
    EXPECT_GT(PixelsOtherThan(screen, InMain(newest), kBlack), 20) << "the greeting is not drawn";

    // Loading a show: the progress dialog in the middle of the display area.
    CMacro progress(EObjectType::FileManager, CBaseFileManager::kProgressCommand);
    progress.SetValue(CArgument::CArgumentOfFloat(0.4f));
    rig.hub.Receive(proxytest::BatchOf({progress}));
    ASSERT_NE(display.GetProgressDialog(), nullptr);
    screen = Draw(main);
    WritePicture(screen, folder / ("main-screen-" + size + "-loading.png"));
    const CRect loading = InMain(*display.GetProgressDialog());
    EXPECT_EQ(loading.GetCentre(), InMain(display).GetCentre());
    progress.SetValue(CArgument::CArgumentOfFloat(-1.0f));
    rig.hub.Receive(proxytest::BatchOf({progress}));

    // Power held on this desk: the power dialog.
    CAreaButtonLed* power = main.GetEditStrip()->GetButton(CAreaClipboard::kPower);
    const CRect at = InMain(*power);
    bool pressed = false;
    main.PointerDown(0, at.GetCentre(), 1, pressed);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPowerDialog() != nullptr; }));
    screen = Draw(main);
    WritePicture(screen, folder / ("main-screen-" + size + "-power.png"));
    const CRect dialog = InMain(*display.GetPowerDialog());
    // The dialog's own background over the black display.
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(dialog.GetRight() - 3), std::uint32_t(dialog.GetY() + 3)), kScreen);
    // Beside it the display is as it was before the dialog opened.
    const CPoint beside(display.GetX() + display.GetWidth() - 20, dialog.GetY() + 3);
    EXPECT_EQ(screen.GetPixelXY(std::uint32_t(beside.GetX()), std::uint32_t(beside.GetY())),
              start.GetPixelXY(std::uint32_t(beside.GetX()), std::uint32_t(beside.GetY())));
    bool released = false;
    main.PointerUp(0, at.GetCentre(), released);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPowerDialog() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(DeskSizes, MainScreenGalleryTest,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(1280, 800),
                                           std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
