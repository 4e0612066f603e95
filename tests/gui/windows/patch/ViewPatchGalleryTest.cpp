// Gallery pages of the patch screen: the main screen at 1280 x 800 with F11
// pressed through the display dashboard, the patch view listing fixtures of
// a show whose manufacturer reached the user interface only after they were
// patched (they show their channels once it has), one of them addressed past
// the end of its universe (its address cell red), and the dialogs the view
// opens: the personality dialog to add and to replace, the DMX-address and
// the fixture-properties dialogs.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/patch/DialogFixtureProperties.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/ViewPatch.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

class ViewPatchGalleryTest : public ::testing::Test
{
protected:
    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

TEST_F(ViewPatchGalleryTest, ThePatchPageAndItsDialogs)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    const auto frame = [&] { main.Tick(0.04); };
    dashboard.SetPressed(10, true);
    dashboard.SetPressed(10, false);
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetPage() == 23; }, frame));
    CViewPatch* view = nullptr;
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CViewPatch")
            view = static_cast<CViewPatch*>(place.window);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsVisible());

    // The first patch of the show has the engine load the test manufacturer:
    // its mirrors reach the screen after the fixtures, which bind to them
    // then and count their channels.
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    ASSERT_TRUE(rig.Patch(3));
    ASSERT_TRUE(rig.FramesUntil(
        [&] {
            for (int i = 0; i < 3; ++i) {
                const CPrxFixturePersonality* personality = fixtures.GetFixture(i, false)->PeekPersonality();
                if (!personality || personality->GetChannelCount() == 0)
                    return false;
            }
            return true;
        },
        frame))
        << "a fixture patched before its manufacturer was mirrored never bound its model";
    // The first past the end of universe 1.
    fixtures.GetFixture(0, false)->SetAddress(CFixtureAddress(0, 510));
    ASSERT_TRUE(rig.FramesUntil([&] { return fixtures.GetFixture(0, false)->GetAddress().GetStartChannel() == 510; },
                                frame));
    main.Tick(0.04);
    CQuorvixImage screen = Draw(main);
    Write(screen, "patch-view-1280x800");
    CAreaGridSmart<CPrxFixture>& table = *view->GetTable();
    const CRect at = InMain(table);
    const CRect column = table.GetColumnRect(2);
    const CRect first(at.GetX() + column.GetX(), at.GetY() + table.GetHeaderHeight(), column.GetWidth(),
                      table.GetRowHeight());
    const CRect second(first.GetX(), first.GetBottom(), first.GetWidth(), first.GetHeight());
    EXPECT_GT(CountPixels(screen, first, IsRed), 10) << "the address past channel 512 is red";
    EXPECT_EQ(CountPixels(screen, second, IsRed), 0);
    EXPECT_GT(CountPixels(screen, second, IsNotBlack), 10);

    const auto click = [&](CAreaButton* button) {
        ASSERT_TRUE(button->IsEnabled());
        button->SimulatePress();
        button->SimulateRelease();
        main.Tick(0.04);
    };
    const auto page = [&](const char* name, CArea2* dialog) {
        ASSERT_NE(dialog, nullptr) << name;
        ASSERT_TRUE(rig.FramesUntil([&] { return true; }, frame));
        const CQuorvixImage picture = Draw(main);
        Write(picture, name);
        EXPECT_GT(CountPixels(picture, InMain(*dialog), IsNotBlack), InMain(*dialog).GetWidth()) << name;
        dialog->SetDialogResult(2);
        main.Tick(0.04);
        EXPECT_EQ(view->GetModalChild(), nullptr) << name;
    };
    click(view->GetAddButton());
    page("personality-dialog-add-1280x800", view->GetAddDialog());

    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    selection.ReplaceList({fixtures.GetFixture(1, false)});
    ASSERT_TRUE(rig.FramesUntil(
        [&] {
            view->Refresh();
            return selection.GetCount() == 1 && view->GetReplaceButton()->IsEnabled();
        },
        frame));
    click(view->GetReplaceButton());
    page("personality-dialog-replace-1280x800", view->GetChangeDialog());
    click(view->GetAddressButton());
    page("dmx-address-dialog-1280x800", view->GetAddressDialog());
    click(view->GetPropertiesButton());
    page("fixture-properties-dialog-1280x800", view->GetPropertiesDialog());
}

} // namespace
