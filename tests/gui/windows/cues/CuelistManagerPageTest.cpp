// The cuelist manager as the display area's page 6 over the program's
// display dashboard: F8 and the sub-page "Cuelist" show it on the Memories tab, its "Edit" opens the
// cuelist window's page, and a window that closes with Escape's code takes
// the display area back one page.
#include "CuelistWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>

namespace {

using cuelist_windows_test::CuelistWindowsRig;

class CuelistManagerPageTest : public ::testing::Test
{
protected:
    CuelistManagerPageTest() : dashboard(*o.rig.hub.GetDashboardDisplay())
    {
        display = new CAreaDisplay(&o.root, &o.rig.hub);
        o.root.AddChild(display);
        display->SetRect(CRect(0, 0, 1160, 480));
        o.root.SetVisible(true);
        for (const auto& place : display->GetWindows())
            if (std::string(place.name) == "CWindowCuelistManager")
                manager = dynamic_cast<CWindowCuelistManager*>(place.window);
    }

    void Key(CArea2& root, int key)
    {
        bool down = false;
        root.KeyDown(key, down);
        bool up = false;
        root.KeyUp(key, up);
    }

    CuelistWindowsRig o;
    CPrxDashboardDisplay& dashboard;
    CAreaDisplay* display = nullptr;
    CWindowCuelistManager* manager = nullptr;
};

TEST_F(CuelistManagerPageTest, F8ShowsTheManagerAndEditAndEscapeMoveBetweenPages)
{
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(o.AddCuelists({"A", "B"}));
    Key(o.root, SDLK_F8);
    ASSERT_TRUE(o.Until([&] { return CBaseDashboardDisplay::SubPageText(dashboard.GetSubPageName(0)) == "Cuelist"; }));
    // The sub-page key of "Cuelist", F1.
    Key(o.root, SDLK_F1);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 6; })) << display->GetShownPage();
    EXPECT_TRUE(manager->IsVisible());
    EXPECT_EQ(manager->GetRect(), display->GetWindowRect());
    EXPECT_EQ(manager->GetGrid()->GetRowCount(), 2u);

    ASSERT_TRUE(o.SelectCuelists({1}));
    ASSERT_TRUE(o.Until([&] { return manager->GetEditButton()->IsEnabled(); }));
    bool handled = false;
    manager->GetEditButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    manager->GetEditButton()->OnPointerUp(CPoint(2, 2), handled);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 7; }));
    EXPECT_FALSE(manager->IsVisible());

    // The window of page 7 closing with Escape's code.
    manager->Close(CWindowCuelistManager::kCloseCode);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 6; }));
    EXPECT_TRUE(manager->IsVisible());

    // Another close code stays on the page.
    manager->Close(1);
    o.rig.RunFrames(10);
    EXPECT_EQ(display->GetShownPage(), 6);

    // Keys reach the shown manager through the display area.
    Key(o.root, SDLK_w);
    EXPECT_NE(manager->GetGeneratorDialog(), nullptr);
}

} // namespace
