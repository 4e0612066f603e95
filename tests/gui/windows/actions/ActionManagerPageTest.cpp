// The action manager as the display area's page 10 over the program's
// display dashboard: F8 and the sub-page "Action" show it on the Memories
// tab, and its "Edit" asks for the action editor's page.
#include "ActionWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>

namespace {

using action_windows_test::ActionWindowsRig;

void Key(CArea2& root, int key)
{
    bool down = false;
    root.KeyDown(key, down);
    bool up = false;
    root.KeyUp(key, up);
}

TEST(ActionManagerPageTest, F8AndF4ShowTheManagerAndEditAsksForTheEditor)
{
    ActionWindowsRig o;
    CPrxDashboardDisplay& dashboard = *o.hub.GetDashboardDisplay();
    auto* display = new CAreaDisplay(&o.root, &o.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1160, 480));
    o.root.SetVisible(true);
    CWindowActionManager* manager = nullptr;
    for (const auto& place : display->GetWindows())
        if (std::string(place.name) == "CWindowActionManager")
            manager = dynamic_cast<CWindowActionManager*>(place.window);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(o.AddLists({7}));
    ASSERT_TRUE(o.AddActions(0, {16}));

    Key(o.root, SDLK_F8);
    ASSERT_TRUE(o.Until([&] { return CBaseDashboardDisplay::SubPageText(dashboard.GetSubPageName(3)) == "Action"; }));
    // The sub-page key of "Action", F4.
    Key(o.root, SDLK_F4);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 10; })) << display->GetShownPage();
    EXPECT_TRUE(manager->IsVisible());
    EXPECT_EQ(manager->GetRect(), display->GetWindowRect());
    EXPECT_EQ(manager->GetListGrid()->GetRowCount(), 1u);

    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    ASSERT_TRUE(o.Until([&] { return manager->GetEditButton()->IsEnabled(); }));
    bool handled = false;
    manager->GetEditButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    manager->GetEditButton()->OnPointerUp(CPoint(2, 2), handled);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 12; })) << display->GetShownPage();
    EXPECT_FALSE(manager->IsVisible());
}

} // namespace
