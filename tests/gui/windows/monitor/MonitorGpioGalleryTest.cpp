// Gallery pages of the GPIO monitor: the main screen at 1024 x 768, 1280 x
// 800 and 1920 x 1080 with F9 and then F2 pressed through the display
// dashboard, showing the inputs and outputs of a Brendix2, a Pindle2 and a
// Tessor with a few ports on, written to the build folder's gallery. The
// page and its lists stay inside the screen and the ports that are on are
// drawn green.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/monitor/ViewMonitorGpio.h"
#include "gui/windows/monitor/ViewMonitorGpioMain.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

TEST_P(MonitorGpioGalleryTest, TheGpioPageWithPortsOn)
{
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    CAreaMain main(nullptr, width, height, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    Controllers();

    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    for (int tab : {8, 1}) {
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetPage() == 30; }, [&] { main.Tick(0.04); }));
    CViewMonitorGpioMain* page = nullptr;
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CViewMonitorGpioMain")
            page = dynamic_cast<CViewMonitorGpioMain*>(place.window);
    ASSERT_NE(page, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        main.Tick(0.04);
    ASSERT_TRUE(page->IsVisible());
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

INSTANTIATE_TEST_SUITE_P(Sizes, MonitorGpioGalleryTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
