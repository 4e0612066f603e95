// Gallery pages of the patch screen's universe page: the main screen at
// 1280 x 800 with F11 and F1 pressed through the display dashboard, the
// universe window showing the show's universes, then its Art-Net and sACN
// dialogs and the rename dialog over it, written to the build folder's
// gallery and checked at chosen points.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

class WindowUniverseGalleryTest : public ::testing::Test
{
protected:
    CWindowUniverse* ShowUniversePage(CAreaMain& main)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        // F11 (the Patch tab), then F1 (its first user tab, "Universe").
        for (int tab : {10, 0}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == 22; }, [&] { main.Tick(0.04); }))
            return nullptr;
        for (const auto& place : main.GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CWindowUniverse")
                return static_cast<CWindowUniverse*>(place.window);
        return nullptr;
    }

    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

TEST_F(WindowUniverseGalleryTest, TheUniversePageAndItsDialogs)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    CWindowUniverse* window = ShowUniversePage(main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsVisible());
    CPrxUniverseManager& universes = *rig.hub.GetUniverseManager();
    ASSERT_TRUE(rig.FramesUntil([&] { return universes.GetCount() >= 2; }));
    for (std::uint32_t n = universes.GetCount(); n < 4; ++n)
        universes.Add();
    ASSERT_TRUE(rig.FramesUntil([&] { return universes.GetCount() == 4; }));
    CIpAddress destination;
    destination.SetHostOrder(0x02000001u);
    universes.GetUniverse(1)->SetArtNetEnabled(true);
    universes.GetUniverse(1)->SetArtNetDestination(destination);
    universes.GetUniverse(1)->SetArtNetSubnet(0x12);
    universes.GetUniverse(2)->SetSacnEnabled(true);
    universes.GetUniverse(2)->SetSacnUniverse(7);
    universes.GetUniverse(3)->SetMaster(true);
    ASSERT_TRUE(rig.FramesUntil(
        [&] {
            return universes.GetUniverse(3)->GetMaster() && universes.GetUniverse(2)->GetSacnUniverse() == 7 &&
                   universes.GetUniverse(1)->GetArtNetSubnet() == 0x12;
        },
        [&] { main.Tick(0.04); }));
    window->GetTable()->SetSelection(CRect(4, 1, 1, 2));
    window->Refresh();
    main.Tick(0.04);

    CQuorvixImage screen = Draw(main);
    Write(screen, "universe-window-1280x800");
    const CRect table = InMain(*window->GetTable());
    // The connection column's "-" is red in every row (no controller has the
    // address); the other columns are not.
    CRect connection = window->GetTable()->GetColumnRect(3);
    connection = CRect(table.GetX() + connection.GetX(), table.GetY() + window->GetTable()->GetHeaderHeight(),
                       connection.GetWidth(), 4 * window->GetTable()->GetRowHeight());
    EXPECT_GT(CountPixels(screen, connection, IsRed), 4);
    CRect label = window->GetTable()->GetColumnRect(1);
    label = CRect(table.GetX() + label.GetX(), connection.GetY(), label.GetWidth(), connection.GetHeight());
    EXPECT_EQ(CountPixels(screen, label, IsRed), 0);
    // The buttons stand left of the table.
    EXPECT_LT(InMain(*window->GetAddButton()).GetRight(), table.GetX());
    EXPECT_GT(CountPixels(screen, InMain(*window->GetAddButton()), IsNotBlack), 100);

    // The Art-Net dialog over the two selected rows, in the middle.
    window->GetChangeButton()->SimulatePress();
    window->GetChangeButton()->SimulateRelease();
    CDialogArtNet* artNet = window->GetArtNetDialog();
    ASSERT_NE(artNet, nullptr);
    main.Tick(0.04);
    screen = Draw(main);
    Write(screen, "universe-window-artnet-1280x800");
    EXPECT_EQ(InMain(*artNet).GetCentre(), InMain(*window).GetCentre());
    EXPECT_GT(CountPixels(screen, InMain(*artNet->GetPortField()), IsNotBlack), 100);
    // A destination that does not read is drawn red.
    artNet->GetDestinationField()->SetText("10.1.2.3:70000", false);
    artNet->Update();
    main.Tick(0.04);
    screen = Draw(main);
    Write(screen, "universe-window-artnet-invalid-1280x800");
    EXPECT_GT(CountPixels(screen, InMain(*artNet->GetDestinationField()), IsRed), 20);
    EXPECT_FALSE(artNet->GetOkButton()->IsEnabled());
    artNet->SetDialogResult(2);
    main.Tick(0.04);

    // The sACN dialog.
    window->GetTable()->SetSelection(CRect(5, 2, 1, 1));
    window->Refresh();
    window->GetChangeButton()->SimulatePress();
    window->GetChangeButton()->SimulateRelease();
    CDialogSAcn* sacn = window->GetSAcnDialog();
    ASSERT_NE(sacn, nullptr);
    EXPECT_EQ(sacn->GetUniverse(), 7u);
    main.Tick(0.04);
    screen = Draw(main);
    Write(screen, "universe-window-sacn-1280x800");
    EXPECT_EQ(InMain(*sacn).GetCentre(), InMain(*window).GetCentre());
    sacn->SetDialogResult(2);
    main.Tick(0.04);

    // The rename dialog on the label column.
    window->GetTable()->SetSelection(CRect(1, 0, 1, 2));
    window->Refresh();
    window->GetChangeButton()->SimulatePress();
    window->GetChangeButton()->SimulateRelease();
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    main.Tick(0.04);
    screen = Draw(main);
    Write(screen, "universe-window-rename-1280x800");
    window->GetRenameDialog()->SetDialogResult(2);
    main.Tick(0.04);
    EXPECT_EQ(window->GetModalChild(), nullptr);
}

} // namespace
