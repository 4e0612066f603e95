// Gallery pages of the GPIO monitor: the main screen at 1024 x 768, 1280 x
// 800 and 1920 x 1080 with F9 and then F2 pressed through the display
// dashboard, showing the inputs and outputs of a Brendix2, a Pindle2 and a
// Tessor with a few ports on, written to the build folder's gallery. The
// page and its lists stay inside the screen, the ports that are on are
// drawn green, and each row begins with its controller's model picture from
// the "device" glyph page, checked pixel by pixel on the drawn screen.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "engine/controllers/BaseVessa.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/monitor/ViewMonitorGpio.h"
#include "gui/windows/monitor/ViewMonitorGpioMain.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

bool IsGreen(const CColourRgba& c)
{
    return c.GetGreen() > 180 && c.GetRed() < 80 && c.GetBlue() < 80;
}

class MonitorGpioGalleryTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    void FromEngine(const CMacro& macro) { rig.hub.Receive(proxytest::BatchOf({macro})); }

    void Answer(std::int32_t n, std::int32_t command, const CArgument& value, std::int32_t port = -1)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::Vessa, command, n);
        macro.SetIndex1(port);
        macro.SetValue(value);
        FromEngine(macro);
    }

    // A Brendix2 with inputs 1 and 3 on, a Pindle2 with input 8 and outputs
    // 2 and 5 on, and a Tessor (no ports), as the engine reports them.
    void Controllers()
    {
        CMacro count = proxytest::MakeMacro(EObjectType::VessaManager, ECommand::GetCount);
        count.SetValue(CArgument::CArgumentOfUnsigned(3));
        FromEngine(count);
        const std::pair<std::uint32_t, const char*> rig[] = {{7, "10.0.1.21"}, {9, "10.0.1.22"}, {6, "10.0.1.40"}};
        for (std::int32_t n = 0; n < 3; ++n) {
            Answer(n, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(rig[n].first));
            CIpAddress ip;
            ip.Parse(rig[n].second);
            ip.SetPort(16946);
            Answer(n, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(ip));
        }
        Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(1), 0);
        Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(51200), 2);
        Answer(1, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(1), 7);
        Answer(1, ECommand::ccGetOutputs, CArgument::CArgumentOfUnsigned(0x12));
    }

    // The main screen with the controllers, F9 and F2 pressed through the
    // display dashboard: the GPIO page shown.
    void OpenPage(CAreaMain& main, CViewMonitorGpioMain*& page)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
        Controllers();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        for (int tab : {8, 1}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetPage() == 30; }, [&] { main.Tick(0.04); }));
        for (const auto& place : main.GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CViewMonitorGpioMain")
                page = dynamic_cast<CViewMonitorGpioMain*>(place.window);
        ASSERT_NE(page, nullptr);
        for (int frame = 0; frame < 3; ++frame)
            main.Tick(0.04);
        ASSERT_TRUE(page->IsVisible());
    }

    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

// The model's picture of the "device" page as the first cell of a row
// should show it left of its text: as high as the column, scaled square.
CQuorvixImage ExpectedPicture(const CAreaGrid& grid, const std::string& modelId)
{
    const std::int32_t side = grid.GetColumnRect(0).GetHeight();
    CQuorvixImage picture{std::uint32_t(side), std::uint32_t(side)};
    const CQuorvixImage glyph = CAreaServices::GetGlyphManager()->GetImage("device", modelId, side);
    if (glyph.GetPixelCount() != 0)
        picture.ScaleImageFrom(glyph, true);
    return picture;
}

bool Near(const CColourRgba& a, const CColourRgba& b)
{
    return std::abs(int(a.GetRed()) - int(b.GetRed())) <= 6 && std::abs(int(a.GetGreen()) - int(b.GetGreen())) <= 6 &&
           std::abs(int(a.GetBlue()) - int(b.GetBlue())) <= 6;
}

// The picture against the screen at the place, inside a 2-pixel margin
// (where a selected cell's outline may run): its opaque pixels must show
// their colour and its clear ones the grid's background (edges, partly
// clear, blend through the grid's layers and are left out). Counts the
// opaque pixels that are not the background and the pixels that differ.
struct SMatch
{
    int drawn = 0;
    int wrong = 0;
};

SMatch Match(const CQuorvixImage& screen, const CPoint& at, const CQuorvixImage& picture, const CColourRgba& background)
{
    SMatch match;
    for (std::uint32_t y = 2; y + 2 < picture.GetHeight(); ++y)
        for (std::uint32_t x = 2; x + 2 < picture.GetWidth(); ++x) {
            const CColourRgba want = picture.GetPixelXY(x, y);
            const CColourRgba got = screen.GetPixelXY(std::uint32_t(at.GetX()) + x, std::uint32_t(at.GetY()) + y);
            if (want.GetAlpha() == 255) {
                if (!Near(want, background))
                    ++match.drawn;
                if (!Near(want, got))
                    ++match.wrong;
            } else if (want.GetAlpha() == 0 && !Near(background, got)) {
                ++match.wrong;
            }
        }
    return match;
}

TEST_P(MonitorGpioGalleryTest, TheGpioPageWithPortsOn)
{
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    CAreaMain main(nullptr, width, height, &rig.hub);
    CViewMonitorGpioMain* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPage(main, page));
    CViewMonitorGpio* gpio = page->GetGpio();
    ASSERT_EQ(gpio->GetInputGrid()->GetRowCount(), 2u);
    ASSERT_EQ(gpio->GetOutputGrid()->GetRowCount(), 1u);

    const CQuorvixImage screen = Draw(main);
    Write(screen, "monitor-gpio-" + size);
    const CRect screenRect(0, 0, width, height);
    for (const CArea2* area : {static_cast<const CArea2*>(page), static_cast<const CArea2*>(gpio->GetInputGrid()),
                               static_cast<const CArea2*>(gpio->GetOutputGrid())}) {
        const CRect rect = InMain(*area);
        EXPECT_GE(rect.GetX(), 0);
        EXPECT_GE(rect.GetY(), 0);
        EXPECT_LE(rect.GetRight(), width);
        EXPECT_LE(rect.GetBottom(), height);
        EXPECT_GT(rect.GetWidth(), 0);
    }
    // Three inputs and two outputs are on: their cells' texts are green.
    EXPECT_GT(CountPixels(screen, InMain(*gpio->GetInputGrid()), IsGreen), 30);
    EXPECT_GT(CountPixels(screen, InMain(*gpio->GetOutputGrid()), IsGreen), 20);
    EXPECT_GT(CountPixels(screen, InMain(*gpio->GetInputGrid()), IsNotBlack), 2000);
}

TEST_P(MonitorGpioGalleryTest, EachRowBeginsWithItsControllersModelPicture)
{
    const auto [width, height] = GetParam();
    CAreaMain main(nullptr, width, height, &rig.hub);
    CViewMonitorGpioMain* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPage(main, page));
    CViewMonitorGpio* gpio = page->GetGpio();
    const CQuorvixImage screen = Draw(main);

    // Inputs: the Brendix2 and the Pindle2; outputs: the Pindle2.
    struct Row
    {
        bool inputs;
        std::uint32_t row;
        const char* model;
    };
    const Row rows[] = {{true, 0, "brendix2"}, {true, 1, "pindle2"}, {false, 0, "pindle2"}};
    std::vector<CQuorvixImage> pictures;
    for (const Row& r : rows) {
        CAreaGrid* grid = r.inputs ? gpio->GetInputGrid() : gpio->GetOutputGrid();
        const CPrxVessa* vessa = gpio->GetController(r.inputs, r.row);
        ASSERT_NE(vessa, nullptr);
        const std::string id = CBaseVessa::GetModelId(vessa->GetModel(), vessa->GetVariant());
        EXPECT_EQ(id, r.model);
        const CQuorvixImage picture = ExpectedPicture(*grid, id);
        // The cell's picture stands 5 pixels into the column; the grid
        // draws its rows 3 pixels in, on a canvas 3 pixels inside its frame
        // and below the header.
        const CRect at = InMain(*grid);
        const CPoint corner(at.GetX() + 6 + grid->GetColumnRect(0).GetX() + 5,
                            at.GetY() + grid->GetHeaderHeight() + 3 + std::int32_t(r.row) * grid->GetRowHeight());
        const SMatch match = Match(screen, corner, picture, grid->GetBackgroundColour());
        // A picture of substance, drawn where the row begins.
        EXPECT_GT(match.drawn, int(picture.GetPixelCount() / 20)) << "the device page has no picture for " << id;
        EXPECT_EQ(match.wrong, 0) << id << " in row " << r.row << " of the "
                                  << (r.inputs ? "input" : "output") << " list";
        pictures.push_back(picture);
    }
    // Each model its own picture.
    EXPECT_GT(Match(pictures[0], CPoint(0, 0), pictures[1], CColourRgba(0, 0, 0, 255)).wrong, 20);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MonitorGpioGalleryTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
