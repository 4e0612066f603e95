// The universe window's connection column over the program's universe
// manager on the real engine thread, with controllers the test reports to
// the hub as the engine's controller manager would: the cell's colour by
// what is known of the controller, "Change" opening the connection chooser
// preset with the first universe's port, and the chosen ports reaching the
// engine for every selected universe in turn.
#include "../MainScreenEngine.h"
#include "../vessa/ControllerReports.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/vessa/DialogConnection.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/system/VersionNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
// A colour that none of the rules gives. Cell() passes it in, and finding it again means the
// window left the colour alone.
const CColourRgba kUnset(1, 2, 3, 4);

using controller_reports::Controller;
using controller_reports::Ip;

// Changes travel to the engine and come back through the hub's mirrors, so the tests wait for a
// mirrored state instead of reading it straight after a call. Controllers are reported to the hub
// directly.
class WindowUniverseConnectionTest : public ::testing::Test
{
protected:
    WindowUniverseConnectionTest() : universes(*rig.hub.GetUniverseManager()), root(nullptr, false, 1280, 600)
    {
        rig.hub.GetVessaManager()->SetLocalAddresses({Ip("10.0.0.1")});
        window = new CWindowUniverse(&root, &rig.hub);
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 600));
        root.SetVisible(true);
        // The tests index the first universes, so the fixture waits until at least two are
        // mirrored. A constructor cannot use ASSERT, hence EXPECT.
        EXPECT_TRUE(rig.FramesUntil([&] { return universes.GetCount() >= 2; }));
    }

    // Also ticks the root on the frames it waits, so the window keeps pace with the mirrors.
    bool Until(const std::function<bool()>& done) { return rig.FramesUntil(done, [&] { root.Tick(0.04); }); }

    // Changes one property of a controller reported before; n is its position in the reported
    // list, from 0.
    void Answer(std::int32_t n, std::int32_t command, const CArgument& value)
    {
        controller_reports::Answer(rig.hub, n, command, value);
    }
    void Controllers(const std::vector<Controller>& list) { controller_reports::Report(rig.hub, list); }

    void HaveUniverses(std::uint32_t count)
    {
        // Counts with n and not with the mirror's count, which lags behind Add and would lead to
        // too many universes. From two to five it adds three, then waits for them. It can only
        // raise the number: with more than count present, the wait fails.
        for (std::uint32_t n = universes.GetCount(); n < count; ++n)
            universes.Add();
        ASSERT_TRUE(Until([&] { return universes.GetCount() == count; }));
    }

    std::pair<std::string, CColourRgba> Cell(int row)
    {
        std::string text;
        CColourRgba colour = kUnset;
        window->GetCell(CWindowUniverse::kConnectionColumn, row, text, colour);
        return {text, colour};
    }

    // Returns before the mirror shows the new port, so callers wait on Connections().
    void Connect(int row, const char* port)
    {
        CUniverseAddress address;
        address.Parse(port);
        universes.GetUniverse(row)->SetConnection(address);
    }

    std::string Connections()
    {
        std::string text;
        for (std::uint32_t row = 0; row < universes.GetCount(); ++row)
            text += (row ? "|" : "") + universes.GetUniverse(std::int32_t(row))->GetConnection().GetText();
        return text;
    }

    // "Change" on the connection column of rows first to last.
    CDialogConnection* ChangeConnections(int first, int last)
    {
        // The rectangle is column, first row, width and height, so rows 0 to 4 need a height of 5.
        window->GetTable()->SetSelection(CRect(CWindowUniverse::kConnectionColumn, first, 1, last - first + 1));
        // Lets the window take in the selection before the button's state is read.
        window->Refresh();
        CAreaButtonSoft* change = window->GetChangeButton();
        EXPECT_TRUE(change->IsEnabled());
        change->SimulatePress();
        change->SimulateRelease();
        CDialogConnection* dialog = window->GetConnectionDialog();
        // The method returns a value and so cannot use ASSERT; callers check for null before they
        // use the dialog.
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(window->GetModalChild(), dialog);
        return dialog;
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CPrxUniverseManager& universes;
    CArea2 root;
    CWindowUniverse* window = nullptr;
};

// Row 0 has a known controller with our master and keeps its colour. Row 1 is yellow for the old
// version 0.2.0, row 2 orange for the foreign master 10.0.0.99. Row 3 is red because no controller
// was reported at its address, and row 4 because it has no connection.
TEST_F(WindowUniverseConnectionTest, TheConnectionCellsColourTellsWhatIsKnownOfItsController)
{
    HaveUniverses(5);
    Controllers({{6, "10.0.0.20", "Tessor", CVersionNumber(1, 0, 0), "10.0.0.1"},
                 {7, "10.0.0.21", "Old", CVersionNumber(0, 2, 0), "10.0.0.1"},
                 {6, "10.0.0.22", "Foreign", CVersionNumber(1, 0, 0), "10.0.0.99"}});
    Connect(0, "10.0.0.20:B");
    Connect(1, "10.0.0.21:A");
    Connect(2, "10.0.0.22:C");
    Connect(3, "10.0.0.30:A");
    ASSERT_TRUE(Until([&] { return Connections() == "10.0.0.20:B|10.0.0.21:A|10.0.0.22:C|10.0.0.30:A|-"; }));
    struct Case
    {
        int row;
        CColourRgba colour;
    };
    for (const Case& c : {Case{0, kUnset}, Case{1, kYellow}, Case{2, kOrange}, Case{3, kRed}, Case{4, kRed}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Cell(c.row).second, c.colour);
    }
    // The Tessor's master becomes another computer: its cell turns orange.
    Answer(0, ECommand::ccGetMaster, CArgument::CArgumentOfIpAddress(Ip("10.0.0.98")));
    // Read without waiting a frame, since the answer went straight into the hub's mirror.
    EXPECT_EQ(Cell(0).second, kOrange);
}

TEST_F(WindowUniverseConnectionTest, TwoPortsOverFiveUniversesGoFirstSecondFirstSecondFirst)
{
    HaveUniverses(5);
    Controllers({{6, "10.0.0.20", "Tessor", CVersionNumber(1, 0, 0), "10.0.0.1"},
                 {7, "10.0.0.21", "Brendix2", CVersionNumber(1, 0, 0), "10.0.0.1"}});
    Connect(0, "10.0.0.20:A");
    ASSERT_TRUE(Until([&] { return Connections() == "10.0.0.20:A|-|-|-|-"; }));

    CDialogConnection* dialog = ChangeConnections(0, 4);
    ASSERT_NE(dialog, nullptr);
    // Universe 1's own port is offered with the free ones, and preset.
    ASSERT_EQ(dialog->GetRowCount(), 6u);
    EXPECT_EQ(dialog->GetRow(0).GetText(), "10.0.0.20:A");
    EXPECT_EQ(dialog->GetSelection(0).GetText(), "10.0.0.20:A");
    // The Tessor's C and D.
    dialog->GetGrid()->SetSelection(CRect(0, 2, 1, 2));
    // A result of 1 confirms. The window acts on it in the next root tick, which also drops the
    // dialog.
    dialog->SetDialogResult(1);
    root.Tick(0.04);
    EXPECT_EQ(window->GetConnectionDialog(), nullptr);
    // The ports are dealt out in turn: rows 0, 2 and 4 get C, rows 1 and 3 get D.
    ASSERT_TRUE(Until([&] { return Connections() == "10.0.0.20:C|10.0.0.20:D|10.0.0.20:C|10.0.0.20:D|10.0.0.20:C"; }))
        << Connections();

    // Cancelled: nothing changes.
    dialog = ChangeConnections(1, 2);
    ASSERT_NE(dialog, nullptr);
    // A port is selected before cancelling, so a window that ignored the result would change rows
    // 1 and 2.
    dialog->GetGrid()->SetSelection(CRect(0, 0, 1, 1));
    dialog->SetDialogResult(2);
    root.Tick(0.04);
    // Five frames give a wrong change time to arrive. Waiting for the expected text would prove
    // nothing, as it already holds.
    rig.RunFrames(5);
    EXPECT_EQ(Connections(), "10.0.0.20:C|10.0.0.20:D|10.0.0.20:C|10.0.0.20:D|10.0.0.20:C");

    // Confirmed with nothing chosen: the rows lose their connections.
    dialog = ChangeConnections(1, 3);
    ASSERT_NE(dialog, nullptr);
    // Row 40 lies past the last port, which leaves the selection empty.
    dialog->GetGrid()->SetSelection(CRect(0, 40, 1, 1));
    EXPECT_EQ(dialog->GetSelectionCount(), 0u);
    dialog->SetDialogResult(1);
    root.Tick(0.04);
    // Only the selected rows 1 to 3 are cleared; rows 0 and 4 keep C.
    ASSERT_TRUE(Until([&] { return Connections() == "10.0.0.20:C|-|-|-|10.0.0.20:C"; })) << Connections();
}

TEST_F(WindowUniverseConnectionTest, HidingTheWindowClosesTheChooser)
{
    HaveUniverses(2);
    Controllers({{6, "10.0.0.20", "Tessor", CVersionNumber(1, 0, 0), "10.0.0.1"}});
    ASSERT_NE(ChangeConnections(0, 0), nullptr);
    // Hides the window while the chooser is still open and undecided.
    window->SetVisible(false);
    EXPECT_EQ(window->GetConnectionDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), nullptr);
    window->SetVisible(true);
    // Shown again, the window still answers for its cells; the universe was never connected, so
    // its cell is red.
    EXPECT_EQ(Cell(0).second, kRed);
}

} // namespace
