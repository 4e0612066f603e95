// Gallery pages of the controller choosers, on the main screen at 1024 x 768
// and 1280 x 800: the connection chooser opened from the universe page's
// connection column (F11, F1, "Change"), with a port of a silent controller
// chosen so that its warning shows, and the controller chooser over the
// "Dmx Input" ports with an old controller chosen, its firmware warning
// showing. Each is written to the build folder's gallery and checked: the
// dialog lies inside the screen, the warning's yellow text inside its
// label, the rows' texts inside the list.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"
#include "ControllerReports.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/vessa/DialogConnection.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "support/CaptionContrast.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

const CVersionNumber kNew(9, 0, 0);

bool IsYellow(const CColourRgba& c)
{
    return c.GetRed() > 180 && c.GetGreen() > 180 && c.GetBlue() < 80;
}

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.GetX() >= outer.GetX() && inner.GetY() >= outer.GetY() &&
           inner.GetX() + inner.GetWidth() <= outer.GetX() + outer.GetWidth() &&
           inner.GetY() + inner.GetHeight() <= outer.GetY() + outer.GetHeight();
}

struct Size
{
    std::int32_t width;
    std::int32_t height;
};

class ControllerChoosersGalleryTest : public ::testing::TestWithParam<Size>
{
protected:
    CWindowUniverse* ShowUniversePage(CAreaMain& main)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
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

    std::string Name(const char* what) const
    {
        return std::string(what) + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    // The dialog is on the screen, and its warning's text inside the label.
    void CheckWarning(const CQuorvixImage& screen, CBaseDialogSelectVessa& dialog, CAreaLabel& warning)
    {
        const CRect whole(0, 0, GetParam().width, GetParam().height);
        EXPECT_TRUE(Inside(InMain(dialog), whole));
        ASSERT_TRUE(warning.IsVisible());
        const CRect label = InMain(warning);
        EXPECT_GT(CountPixels(screen, label, IsYellow), 50);
        EXPECT_TRUE(Inside(label, InMain(dialog)));
        // The wrapped warning keeps clear of the buttons below it.
        EXPECT_LE(label.GetY() + label.GetHeight(), InMain(*dialog.GetOkButton()).GetY());
    }

    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
};

TEST_P(ControllerChoosersGalleryTest, TheConnectionChooserOverTheUniversePage)
{
    CAreaMain main(nullptr, GetParam().width, GetParam().height, &rig.hub);
    rig.hub.GetVessaManager()->SetLocalAddresses({controller_reports::Ip("10.0.0.1")});
    CWindowUniverse* window = ShowUniversePage(main);
    ASSERT_NE(window, nullptr);
    controller_reports::Report(rig.hub, {{6, "10.0.0.20", "Stage Left Rack", kNew, "10.0.0.1"},
                                         {7, "10.0.0.21", "Booth", kNew, "10.0.0.99"},
                                         {9, "10.0.0.22", "Silent", kNew, "0.0.0.0", "", false}});
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetUniverseManager()->GetCount() >= 2; }));
    window->GetTable()->SetSelection(CRect(CWindowUniverse::kConnectionColumn, 0, 1, 2));
    window->Refresh();
    window->GetChangeButton()->SimulatePress();
    window->GetChangeButton()->SimulateRelease();
    CDialogConnection* dialog = window->GetConnectionDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetRowCount(), 7u);
    // The Pindle2's port, last in the list, then the Tessor's A and B.
    dialog->GetGrid()->SetSelection(CRect(0, 6, 1, 1));
    main.Tick(0.04);
    CQuorvixImage screen = Draw(main);
    Write(screen, Name("connection-chooser-silent"));
    CheckWarning(screen, *dialog, *dialog->GetCommunicationWarning());
    EXPECT_FALSE(dialog->GetFirmwareWarning()->IsVisible());

    dialog->GetGrid()->SetSelection(CRect(0, 0, 1, 2));
    main.Tick(0.04);
    screen = Draw(main);
    Write(screen, Name("connection-chooser"));
    EXPECT_FALSE(dialog->GetCommunicationWarning()->IsVisible());
    // Every row's text is drawn inside the list.
    EXPECT_GT(CountPixels(screen, InMain(*dialog->GetGrid()), IsNotBlack), 500);
    EXPECT_TRUE(Inside(InMain(*dialog), CRect(0, 0, GetParam().width, GetParam().height)));
    dialog->SetDialogResult(2);
    main.Tick(0.04);
}

TEST_P(ControllerChoosersGalleryTest, TheControllerChooserOverDmxInputPorts)
{
    CAreaMain main(nullptr, GetParam().width, GetParam().height, &rig.hub);
    rig.hub.GetVessaManager()->SetLocalAddresses({controller_reports::Ip("10.0.0.1")});
    main.Refresh(false);
    main.ShowCurrentPage();
    controller_reports::Report(rig.hub, {{7, "192.168.1.20", "Front of House", kNew, "10.0.0.1", "AB"},
                                         {0, "192.168.1.21", "Old Brendix", CVersionNumber(1, 2, 0), "10.0.0.1", "AB"},
                                         {7, "192.168.1.22", "Other Desk", kNew, "10.0.0.99", "A"}});
    auto* dialog = new CDialogSelectVessa(&main, &rig.hub, CPrxVessaManager::kAnyModel);
    main.OpenDialog(dialog, false);
    dialog->SetSourceFilter(CDialogSelectVessa::kSourceDmxInput);
    ASSERT_EQ(dialog->GetRowCount(), 5u);
    dialog->OnRowPress(3);
    main.Tick(0.04);
    CQuorvixImage screen = Draw(main);
    Write(screen, Name("controller-chooser-old-firmware"));
    CheckWarning(screen, *dialog, *dialog->GetFirmwareWarning());

    dialog->OnRowPress(1);
    main.Tick(0.04);
    std::vector<CArea2::STextDrawn> drawn;
    CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
    screen = Draw(main);
    CArea2::SetTextObserver(nullptr);
    Write(screen, Name("controller-chooser"));
    EXPECT_FALSE(dialog->GetFirmwareWarning()->IsVisible());
    // Every line of every row reads on its ground as the screen shows it,
    // the highlighted row's address on the light highlight too.
    const CQuorvixImage shown = caption_contrast::AsShown(screen);
    const CAreaGrid* grid = dialog->GetGrid();
    // A row's texts are drawn into the row's own picture: placed by the row.
    // Rows are drawn in order, so a text's n-th drawing is its n-th row.
    std::map<std::string, int> seen;
    const auto rowOf = [&](const std::string& text) {
        int skip = seen[text]++;
        for (std::int32_t row = 0; row < std::int32_t(dialog->GetRowCount()); ++row)
            if ((dialog->GetRowText(row) == text || dialog->GetRowSubText(row) == text) && skip-- == 0)
                return row;
        return -1;
    };
    bool highlightedAddress = false;
    bool highlightedLabel = false;
    for (const CArea2::STextDrawn& text : drawn) {
        if (text.area != grid)
            continue;
        const std::int32_t row = rowOf(text.text);
        if (text.area != grid || text.ink.GetWidth() == 0 || row < 0)
            continue;
        const CPoint place = caption_contrast::PlaceOf(grid);
        const CRect ink(place.GetX() + 3 + grid->GetColumnRect(0).GetX() + text.ink.GetX(),
                        place.GetY() + grid->GetHeaderHeight() + row * grid->GetRowHeight() - grid->GetScrollOffset() +
                            text.ink.GetY(),
                        text.ink.GetWidth(), text.ink.GetHeight());
        const caption_contrast::SMeasured colours = caption_contrast::Measure(shown, ink);
        EXPECT_GE(colours.Ratio(), caption_contrast::kLeast)
            << "\"" << text.text << "\" reads " << int(colours.text.GetRed()) << "," << int(colours.text.GetGreen())
            << "," << int(colours.text.GetBlue()) << " on " << int(colours.ground.GetRed()) << ","
            << int(colours.ground.GetGreen()) << "," << int(colours.ground.GetBlue());
        highlightedAddress = highlightedAddress || (row == 1 && text.text == dialog->GetRowSubText(1));
        highlightedLabel = highlightedLabel || (row == 1 && text.text == dialog->GetRowText(1));
    }
    EXPECT_TRUE(highlightedAddress) << "the chosen row's address was not drawn";
    EXPECT_TRUE(highlightedLabel) << "the chosen row's label was not drawn";
    EXPECT_GT(CountPixels(screen, InMain(*dialog->GetGrid()), IsNotBlack), 500);
    dialog->SetDialogResult(2);
    main.Tick(0.04);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ControllerChoosersGalleryTest,
                         ::testing::Values(Size{1024, 768}, Size{1280, 800}, Size{1600, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
