// The matrix layout from the desk's screen on a real X server: four pixel
// bars of eight cells each selected on the command line, F7 and F4 show the
// layout page, "Add" and Return make them members, "Arrange All" and the
// row-by-row method lay them in rows, "]" and "r" turn the second, "i" lights
// the selected bar in its identification colours on the wire (read by
// tshark's own Art-Net dissector) until F5 hides the page, and "Export", a
// name and Return write the layout file. Every step is typed or clicked with
// xdotool; the run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/matrixlayout/DialogArrange.h"
#include "gui/windows/matrixlayout/DialogLayoutExport.h"
#include "gui/windows/matrixlayout/DialogMatrixMember.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/files/PrxFileBrowser.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_MATRIX_LAYOUT_DESK_UNDER_XVFB";
constexpr int kBarChannels = 24;

// Four bars B1 to B4, each eight RGB cells, one after another from 1:1.
const std::string kShow = desktest::ShowText(
    desktest::kArtNetStage, desktest::FixturesText("Quillon Lumen", "Pixel Bar 8", "Pixel", "B", 4, 1, kBarChannels));

// Whether the cell (from 0) of the bar (from 0) carries the colour, within
// the one level the output's scaling may take off.
bool CellIs(const std::vector<int>& l, int bar, int cell, int red, int green, int blue)
{
    const std::size_t at = std::size_t(bar * kBarChannels + 3 * cell);
    return std::abs(l[at] - red) <= 1 && std::abs(l[at + 1] - green) <= 1 && std::abs(l[at + 2] - blue) <= 1;
}

// Whether the bar shows the colour of a selected member: its first cell
// red, the others turquoise.
bool LitAsSelected(const std::vector<int>& l, int bar)
{
    if (!CellIs(l, bar, 0, 255, 0, 0))
        return false;
    for (int cell = 1; cell < 8; ++cell)
        if (!CellIs(l, bar, cell, 87, 253, 233))
            return false;
    return true;
}

// Whether the bar shows the colour of an unselected member in every cell.
bool LitAsOther(const std::vector<int>& l, int bar)
{
    for (int cell = 0; cell < 8; ++cell)
        if (!CellIs(l, bar, cell, 0, 0, 128))
            return false;
    return true;
}

using desktest::DeskRun;

void LayOutFourBars()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxMatrix* matrix = hub->GetMatrix();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    ASSERT_TRUE(desk.RunUntil([&] {
        if (fixtures->GetCount(false) != 4 || line->GetCount() < 2 || line->GetLine(0) != "> ")
            return false;
        for (int i = 0; i < 4; ++i)
            if (fixtures->GetFixture(i, false)->GetSubCount() != 8)
                return false;
        return true;
    })) << fixtures->GetCount(false) << " fixtures";
    auto* view = WindowOf<CViewLayout>(desk.main->GetDisplay(), "CViewLayout");
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; })) << selection->GetCount();

    // F7, the matrix pages; F4, the layout.
    ASSERT_TRUE(Xdo("key --delay 120 F7 F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 24 && view->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(desk.Click(Middle(view->GetButton("Add"))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetMemberDialog() != nullptr; }));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetMemberDialog()->GetOkButton()->IsEnabled(); }));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] {
        if (view->GetMemberDialog() || matrix->GetMemberCount() != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!matrix->GetMember(i)->GetFixture())
                return false;
        return true;
    })) << matrix->GetMemberCount() << " members";

    // "Arrange All", rows from the top left: the bars side by side.
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetButton("Arrange All")->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(view->GetButton("Arrange All"))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetArrangeDialog() != nullptr; }));
    ASSERT_TRUE(desk.Click(Middle(view->GetArrangeDialog()->GetMethodButton(0))));
    // Every column from 0 in steps of a bar's width while it lies on the
    // grid, the last bar of a row reaching past the edge when need be.
    const int32_t perRow = std::max((matrix->GetWidth() + 7) / 8, 1);
    EXPECT_TRUE(desk.RunUntil([&] {
        for (int i = 0; i < 4; ++i) {
            const CPrxMatrixMember* member = matrix->GetMember(i);
            if (member->GetX() != 8 * (i % perRow) || member->GetY() != i / perRow)
                return false;
        }
        return true;
    })) << matrix->GetWidth() << " x " << matrix->GetHeight();

    // "]" twice picks the second bar; "r" turns it.
    ASSERT_TRUE(Xdo("key --delay 120 bracketright bracketright"));
    CPrxSelectionMatrixMember* members = hub->GetSelectionMatrixMember();
    ASSERT_TRUE(desk.RunUntil([&] { return members->GetCount() == 1 && members->GetItem(0) == matrix->GetMember(1); }));
    ASSERT_TRUE(Xdo("key r"));
    EXPECT_TRUE(desk.RunUntil([&] { return matrix->GetMember(1)->GetRotation() == 90; }));

    // "i": the second bar in the selected colours, the others in theirs.
    desktest::Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_TRUE(Xdo("key i"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([](const std::vector<int>& l) {
            return LitAsSelected(l, 1) && LitAsOther(l, 0) && LitAsOther(l, 2) && LitAsOther(l, 3);
        });
    })) << wire.Text({1, 2, 3, 25, 26, 27, 28, 29, 30});
    EXPECT_TRUE(matrix->GetIndicate());

    // F5 hides the page and the identification with it.
    ASSERT_TRUE(Xdo("key F5"));
    EXPECT_TRUE(desk.RunUntil([&] { return !view->IsVisible() && !matrix->GetIndicate(); }));
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([](const std::vector<int>& l) { return !LitAsSelected(l, 1) && !LitAsOther(l, 0); });
    })) << wire.Text({1, 2, 3, 25, 26, 27});
    wire.live.Stop();

    // Back on the page: "Export", a name and Return twice write the file.
    ASSERT_TRUE(Xdo("key --delay 120 F7 F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return view->IsVisible(); }));
    ASSERT_TRUE(desk.Click(Middle(view->GetButton("Export"))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetExportDialog() != nullptr; }));
    CPrxFileBrowser* browser = hub->GetFileBrowser();
    ASSERT_TRUE(desk.RunUntil([&] { return !browser->GetPath().empty(); }));
    const std::filesystem::path written = std::filesystem::path(browser->GetPath()) / "stage.csv";
    ASSERT_TRUE(Xdo("type --delay 80 stage"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("key --delay 200 Return Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return view->GetExportDialog() == nullptr && std::filesystem::exists(written); }))
        << written;
}

TEST(MatrixLayoutDeskXvfb, FourBarsAddedArrangedTurnedIndicatedAndExportedFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "matrix-layout-desk-xvfb-", "1280x800x24", "MatrixLayoutDeskXvfb.*", true,
                          LayOutFourBars);
}

} // namespace
