// Gallery pages of the patch screen: the main screen at 1280 x 800 with F11
// pressed through the display dashboard, the patch view listing fixtures of
// a show whose manufacturer reached the user interface only after they were
// patched (they show their channels once it has), one of them addressed past
// the end of its universe (its address cell red), and the dialogs the view
// opens: the personality dialog to add and to replace, the DMX-address and
// the fixture-properties dialogs; and the personality dialog while the
// manufacturer picked in it is still loading.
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
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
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

// The inside of a cell of a grid on the main screen, as the grid draws its
// rows now: 2 pixels in from the sides, clear of the neighbours' frames.
CRect CellInMain(const CAreaGrid& grid, std::uint32_t column, std::int32_t row)
{
    const CRect at = InMain(grid);
    const CRect columnRect = grid.GetColumnRect(column);
    return CRect(at.GetX() + 3 + columnRect.GetX() + 2,
                 at.GetY() + grid.GetHeaderHeight() + 3 + row * grid.GetRowHeight() - grid.GetScrollOffset(),
                 columnRect.GetWidth() - 4, grid.GetRowHeight() - 1);
}

// Pixels of text in the lists' colours (grey 208 or white), never the
// dark grounds.
bool IsListText(const CColourRgba& c)
{
    return c.GetRed() > 150 && c.GetGreen() > 150 && c.GetBlue() > 150;
}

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


TEST_F(ViewPatchGalleryTest, ThePersonalityDialogWhileItsManufacturerLoads)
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
    CPrxPersManager& library = *rig.hub.GetPersManager();
    ASSERT_TRUE(rig.FramesUntil([&] { return library.FindFactoryManufacturer("Test Units B") != nullptr; }, frame));
    CPrxPersManufacturer* units = library.FindFactoryManufacturer("Test Units B");
    ASSERT_NE(units->GetState(), 1) << "nothing has asked for the manufacturer yet";

    view->GetAddButton()->SimulatePress();
    view->GetAddButton()->SimulateRelease();
    main.Tick(0.04);
    CDialogPersonality* dialog = view->GetAddDialog();
    ASSERT_NE(dialog, nullptr);
    // The pick comes back from the engine; the dialog asks for the load
    // only then, so the frame drawn at once shows it loading.
    rig.hub.GetSelectionPersManufacturer()->Set(units);
    ASSERT_TRUE(rig.FramesUntil([&] { return dialog->PickedManufacturer() == units; }, frame));
    ASSERT_NE(units->GetState(), 1);
    main.Tick(0.04);
    const CQuorvixImage loading = Draw(main);
    Write(loading, "personality-dialog-loading-1280x800");

    // One row, "Loading..." in the model column and no channel count; no
    // mode listed; nothing to confirm.
    const CAreaGrid& models = *dialog->GetModelList();
    const CAreaGrid& modes = *dialog->GetModeList();
    EXPECT_EQ(models.GetRowCount(), 1u);
    EXPECT_EQ(dialog->GetCellText(1, 0, 0), "Loading...");
    EXPECT_FALSE(dialog->GetConfirmButton()->IsEnabled());
    const int loadingText = CountPixels(loading, CellInMain(models, 0, 0), IsListText);
    EXPECT_GT(loadingText, 20) << "\"Loading...\" is drawn";
    EXPECT_EQ(CountPixels(loading, CellInMain(models, 1, 0), IsListText), 0) << "no channel count";
    EXPECT_EQ(CountPixels(loading, CellInMain(models, 0, 1), IsListText), 0) << "no second row";
    EXPECT_EQ(CountPixels(loading, CellInMain(modes, 0, 0), IsListText), 0) << "no mode";

    // Loaded, the same places show the models and their channel counts.
    ASSERT_TRUE(rig.FramesUntil([&] { return units->GetState() == 1 && models.GetRowCount() > 1; }, frame));
    main.Tick(0.04);
    const CQuorvixImage loaded = Draw(main);
    Write(loaded, "personality-dialog-loaded-1280x800");
    EXPECT_NE(dialog->GetCellText(1, 0, 0), "Loading...");
    EXPECT_GT(CountPixels(loaded, CellInMain(models, 1, 0), IsListText), 5) << "the first model's channels";
    EXPECT_GT(CountPixels(loaded, CellInMain(models, 0, 1), IsListText), 20) << "the second model";
    int changed = 0;
    const CRect first = CellInMain(models, 0, 0);
    for (int y = first.GetY(); y < first.GetBottom(); ++y)
        for (int x = first.GetX(); x < first.GetRight(); ++x)
            if (loading.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) != loaded.GetPixelXY(std::uint32_t(x), std::uint32_t(y)))
                ++changed;
    EXPECT_GT(changed, 20) << "the first row changed from \"Loading...\" to " << dialog->GetCellText(1, 0, 0);
    dialog->SetDialogResult(2);
    main.Tick(0.04);
}

} // namespace
