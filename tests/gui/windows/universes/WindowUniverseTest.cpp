// The universe window over the program's universe manager on the real
// engine thread: its cells show what the engine holds, its buttons follow
// the list and the selection, and each change it makes (the dialogs'
// results over several rows, the master flag, a long press on "Remove")
// reaches the engine with the undo steps the operator expects.
#include "../MainScreenEngine.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/vessa/DialogConnection.h"
#include "proxy/Proxy.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

// The cell checks compare colours with this; of the cells listed there, the "-" in the connection
// column is the one expected to match.
const CColourRgba kRed(255, 0, 0, 255);

// Joins a universe window to the engine's universe manager: `rig` runs the engine, `root` is the
// window's parent and gets the ticks, and `universes` is the list that the tests and the window
// both work on. A test makes a change, directly or through a button, then waits with Until for the
// proxies to show it before it reads further. Where nothing should change, it runs a fixed number
// of frames instead.
class WindowUniverseTest : public ::testing::Test
{
protected:
    WindowUniverseTest() : universes(*rig.hub.GetUniverseManager()), root(nullptr, false, 1280, 600)
    {
        window = new CWindowUniverse(&root, &rig.hub);
        // The fixture keeps a plain pointer and never deletes the window itself.
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 600));
        root.SetVisible(true);
        // The tests that use rows 0 and 1 without calling HaveUniverses rely on this wait. It is
        // an EXPECT because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(rig.FramesUntil([&] { return universes.GetCount() >= 2; }));
    }

    bool Until(const std::function<bool()>& done)
    {
        // The second callback ticks `root` while the wait runs, so the window keeps up along with
        // the proxies.
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    void HaveUniverses(std::uint32_t count)
    {
        // The count is read once and then counted up locally, so it doesn't matter that added
        // universes show up later: from 2 to 5 makes three calls. It can only add, so a list
        // already longer than `count` would fail the wait below.
        for (std::uint32_t n = universes.GetCount(); n < count; ++n)
            universes.Add();
        ASSERT_TRUE(Until([&] { return universes.GetCount() == count; }));
    }

    std::pair<std::string, CColourRgba> Cell(int column, int row)
    {
        std::string text;
        // A starting colour that is not red, so a GetCell that left it untouched could not pass
        // for a red cell.
        CColourRgba colour(1, 2, 3, 4);
        window->GetCell(column, row, text, colour);
        return {text, colour};
    }

    // Rows first to last of one column.
    void Select(int column, int first, int last)
    {
        // The rectangle counts in cells, as column, first row, width and height: Select(4, 1, 3)
        // gives CRect(4, 1, 1, 3), rows 1 to 3 of column 4.
        window->GetTable()->SetSelection(CRect(column, first, 1, last - first + 1));
        window->Refresh();
    }

    void Click(CAreaButton* button)
    {
        // A disabled button fails here instead of being pressed without effect. The failed
        // assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(button->IsEnabled());
        button->SimulatePress();
        button->SimulateRelease();
    }

    void Confirm(CArea2* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(window->GetModalChild(), dialog);
        // Result 1 confirms and 2 cancels. The window acts on the result in the tick that follows,
        // after which the tests ask the window for its dialog again and leave the old pointer
        // alone.
        dialog->SetDialogResult(1);
        root.Tick(0.04);
        EXPECT_EQ(window->GetModalChild(), nullptr);
    }

    // Dereferences without a check, so `row` must be below the current count; wait for added
    // universes first.
    CPrxUniverse& Universe(int row) { return *universes.GetUniverse(row); }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    // Bound from `rig` in the constructor, so it has to be declared after it: members are
    // initialised in the order they are declared.
    CPrxUniverseManager& universes;
    CArea2 root;
    CWindowUniverse* window = nullptr;
};

TEST_F(WindowUniverseTest, CellsShowWhatTheEngineHolds)
{
    EXPECT_EQ(CWindowUniverse::HeaderText(0), "#");
    EXPECT_EQ(CWindowUniverse::HeaderText(4), "Art-Net");
    EXPECT_EQ(CWindowUniverse::HeaderText(5), "sACN");
    EXPECT_EQ(window->GetTable()->GetRowCount(), universes.GetCount());

    CIpAddress destination;
    // One byte for each part of the address: 0x02000001 is 2.0.0.1.
    destination.SetHostOrder(0x02000001u);
    Universe(1).SetArtNetEnabled(true);
    Universe(1).SetArtNetDestination(destination);
    // The cell shows the two hex digits apart: 0x12 reads as "1.2".
    Universe(1).SetArtNetSubnet(0x12);
    Universe(1).SetSacnEnabled(true);
    Universe(1).SetSacnUniverse(7);
    Universe(0).SetMaster(false);
    Universe(1).SetMaster(true);
    // Waits for both cells and both master flags, because the table below reads its cells once,
    // without waiting.
    ASSERT_TRUE(Until([&] {
        return Cell(4, 1).first == "2.0.0.1 @ 1.2" && Cell(5, 1).first == "Universe 7" && !Universe(0).GetMaster() &&
               Universe(1).GetMaster();
    }));

    struct SCell {
        int column;
        int row;
        const char* text;
        bool red;
    };
    // Row 0 keeps its outputs off and its master flag cleared while row 1 has them set, so both
    // forms of those columns are checked.
    const SCell cells[] = {
        {0, 0, "1", false},        {0, 1, "2", false},          {2, 0, "No", false},
        {2, 1, "Yes", false},      {3, 0, "-", true},           {4, 0, "Disabled", false},
        {4, 1, "2.0.0.1 @ 1.2", false}, {5, 0, "Disabled", false}, {5, 1, "Universe 7", false},
    };
    for (const SCell& c : cells) {
        const auto [text, colour] = Cell(c.column, c.row);
        EXPECT_EQ(text, c.text) << c.column << ":" << c.row;
        EXPECT_EQ(colour == kRed, c.red) << c.column << ":" << c.row;
    }
    // The label is whatever the engine gave the universe, so it is compared with the proxy and not
    // with a fixed text.
    EXPECT_EQ(Cell(1, 0).first, Universe(0).GetLabel());
}

TEST_F(WindowUniverseTest, ButtonsFollowTheListAndTheSelection)
{
    // Nothing selected: nothing to change.
    window->GetTable()->SetSelection(CRect(0, 0, 0, 0));
    window->Refresh();
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled());
    Select(1, 0, 1);
    EXPECT_TRUE(window->GetChangeButton()->IsEnabled());
    // Two columns wide and one row high: the width alone has to disable the button, since two rows
    // of one column were accepted above.
    window->GetTable()->SetSelection(CRect(1, 0, 2, 1));
    window->Refresh();
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << "two columns wide";

    // Insert works "Add"; up to 70 universes.
    const std::uint32_t before = universes.GetCount();
    bool handled = false;
    window->OnKeyDown(SDLK_INSERT, handled);
    window->OnKeyUp(SDLK_INSERT, handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(Until([&] { return universes.GetCount() == before + 1; }));
    // 69 is the last count at which another universe may be added, so both sides of the limit are
    // checked.
    HaveUniverses(69);
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    HaveUniverses(70);
    EXPECT_FALSE(window->GetAddButton()->IsEnabled());

    // A long press on "Remove" empties the list at once, as one undo step.
    const std::size_t undos = rig.hub.GetUndoCount();
    // Twenty ticks of 0.04 hold the button for 0.8 before the release, while Click releases it
    // with no tick between. That difference makes it a long press, which empties the whole list
    // and not just the selected rows.
    window->GetRemoveButton()->SimulatePress();
    for (int i = 0; i < 20; ++i)
        root.Tick(0.04);
    window->GetRemoveButton()->SimulateRelease();
    ASSERT_TRUE(Until([&] { return universes.GetCount() == 0; }));
    EXPECT_FALSE(window->GetRemoveButton()->IsEnabled());
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled());
    EXPECT_EQ(window->GetTable()->GetRowCount(), 0u);
    // The many additions above may already have filled the history. A full history stays at its
    // limit when a step is added, so the expected count is capped there.
    EXPECT_EQ(rig.hub.GetUndoCount(), std::min<std::size_t>(undos + 1, CProxy::kHistoryLimit));
    rig.hub.Undo();
    // A single undo has to bring back all 70, which shows that the removal was one step.
    ASSERT_TRUE(Until([&] { return universes.GetCount() == 70; }));
    EXPECT_FALSE(window->GetAddButton()->IsEnabled());
}

TEST_F(WindowUniverseTest, RemoveAndMoveActOnTheSelectedRows)
{
    HaveUniverses(5);
    const std::vector<std::string> labels{"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
        Universe(i).SetLabel(labels[std::size_t(i)]);
    // The labels are set in order, so the last one is waited for.
    ASSERT_TRUE(Until([&] { return Universe(4).GetLabel() == "E"; }));
    auto order = [&] {
        std::string text;
        for (std::uint32_t i = 0; i < universes.GetCount(); ++i)
            text += Universe(int(i)).GetLabel();
        return text;
    };
    // Down moves one row one place; a selection two rows high moves nothing.
    Select(0, 1, 1);
    // B at row 1 changes places with C at row 2, so ABCDE becomes ACBDE.
    Click(window->GetDownButton());
    ASSERT_TRUE(Until([&] { return order() == "ACBDE"; }));
    Select(0, 1, 2);
    // Pressed directly and not through Click, which would insist that the button is enabled.
    window->GetUpButton()->SimulatePress();
    window->GetUpButton()->SimulateRelease();
    // No change is expected, so there is nothing to wait for; the frames give a wrong move time to
    // show up.
    rig.RunFrames(10);
    EXPECT_EQ(order(), "ACBDE");
    // Remove takes every selected row, one undo step each.
    const std::size_t undos = rig.hub.GetUndoCount();
    // Rows 1 to 3 now hold C, B and D, which leaves "AE". The three undos below must also put each
    // one back in its old place.
    Select(1, 1, 3);
    Click(window->GetRemoveButton());
    ASSERT_TRUE(Until([&] { return order() == "AE"; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 3);
    for (int i = 0; i < 3; ++i)
        rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return order() == "ACBDE"; }));
}

TEST_F(WindowUniverseTest, DialogsApplyToEverySelectedRow)
{
    HaveUniverses(4);
    // Art-Net over three rows from 255: the port addresses count on and wrap.
    Select(4, 1, 3);
    Click(window->GetChangeButton());
    CDialogArtNet* artNet = window->GetArtNetDialog();
    ASSERT_NE(artNet, nullptr);
    EXPECT_FALSE(artNet->GetEnabled()) << "preset from the first selected universe";
    artNet->SetEnabled(true);
    CIpAddress destination;
    destination.SetHostOrder(0x7F000001u);
    artNet->SetDestination(destination);
    // Each further row gets the next value, kept within one byte: row 1 gets 255, row 2 gets 256,
    // which wraps to 0, and row 3 gets 1.
    artNet->SetPortAddress(255);
    Confirm(artNet);
    EXPECT_EQ(window->GetArtNetDialog(), nullptr);
    // Waits on row 3, the last of the selected rows, before the others are read.
    ASSERT_TRUE(Until([&] {
        return Universe(3).GetArtNetSubnet() == 1 && Universe(3).GetArtNetEnabled() &&
               Universe(3).GetArtNetDestination().GetHostOrder() == 0x7F000001u;
    }));
    EXPECT_EQ(Universe(1).GetArtNetSubnet(), 255);
    EXPECT_EQ(Universe(2).GetArtNetSubnet(), 0);
    // Row 0 lies outside the selection and must stay as it was.
    EXPECT_FALSE(Universe(0).GetArtNetEnabled());
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Universe(row).GetArtNetDestination().GetHostOrder(), 0x7F000001u) << row;
    EXPECT_EQ(Cell(4, 2).first, "127.0.0.1 @ 0.0");

    // sACN: the same number for every row; a double click opens it too.
    Select(5, 0, 2);
    Click(window->GetChangeButton());
    CDialogSAcn* sacn = window->GetSAcnDialog();
    ASSERT_NE(sacn, nullptr);
    sacn->SetEnabled(true);
    sacn->SetUniverse(7);
    Confirm(sacn);
    ASSERT_TRUE(Until([&] {
        return Universe(0).GetSacnUniverse() == 7 && Universe(1).GetSacnUniverse() == 7 &&
               Universe(2).GetSacnUniverse() == 7 && Universe(2).GetSacnEnabled();
    }));
    EXPECT_FALSE(Universe(3).GetSacnEnabled());

    // Cancel changes nothing.
    Select(5, 3, 3);
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetSAcnDialog(), nullptr);
    // Changed inside the dialog before it is cancelled, so a value carried over by mistake would
    // show in the universe.
    window->GetSAcnDialog()->SetEnabled(true);
    window->GetSAcnDialog()->SetDialogResult(2);
    root.Tick(0.04);
    rig.RunFrames(10);
    EXPECT_FALSE(Universe(3).GetSacnEnabled());

    // Master: every selected row takes the opposite of the first's flag.
    Universe(1).SetMaster(true);
    ASSERT_TRUE(Until([&] { return Universe(1).GetMaster(); }));
    // Row 1 is on, so rows 1 and 2 both go off. Next, row 2 is the first row and is off, so rows 2
    // and 3 both go on.
    Select(2, 1, 2);
    Click(window->GetChangeButton());
    ASSERT_TRUE(Until([&] { return !Universe(1).GetMaster(); }));
    EXPECT_FALSE(Universe(2).GetMaster());
    Select(2, 2, 3);
    Click(window->GetChangeButton());
    ASSERT_TRUE(Until([&] { return Universe(2).GetMaster() && Universe(3).GetMaster(); }));

    // The label column opens the rename dialog, the connection column the
    // connection chooser.
    Select(1, 0, 1);
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), window->GetRenameDialog());
    window->GetRenameDialog()->SetDialogResult(2);
    root.Tick(0.04);
    EXPECT_EQ(window->GetRenameDialog(), nullptr);
    Select(3, 0, 1);
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetConnectionDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), window->GetConnectionDialog());
    window->GetConnectionDialog()->SetDialogResult(2);
    root.Tick(0.04);
    EXPECT_EQ(window->GetConnectionDialog(), nullptr);
}

TEST_F(WindowUniverseTest, HiddenWindowLetsGoOfItsDialogAndSubjects)
{
    Select(4, 0, 0);
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetArtNetDialog(), nullptr);
    EXPECT_GT(window->GetWatchSet().GetCount(), 0u);
    // No tick follows: hiding the window must drop the dialog and the watches at once.
    window->SetVisible(false);
    EXPECT_EQ(window->GetArtNetDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), nullptr);
    EXPECT_EQ(window->GetWatchSet().GetCount(), 0u);
    window->SetVisible(true);
    // Shown again, the window watches one subject for each universe.
    EXPECT_EQ(window->GetWatchSet().GetCount(), universes.GetCount());
}

} // namespace

namespace {

TEST_F(WindowUniverseTest, UniversesAndConnectionsGoThroughTheProgramsClipboard)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    HaveUniverses(3);
    const char* const endpoints[] = {"10.0.0.1:6454", "10.0.0.2:6454"};
    for (int i = 0; i < 2; ++i) {
        CIpAddress endpoint;
        ASSERT_TRUE(endpoint.Parse(endpoints[i]));
        Universe(i).SetConnection(CUniverseAddress::CUniverseAddressOfEndpoint(endpoint));
    }
    ASSERT_TRUE(Until([&] { return Universe(1).GetConnection().GetEndpoint().GetHostOrder() == 0x0A000002u; }));
    // Sends a command code through `root`, as the program would: here 4 cuts, 5 copies and 6
    // pastes. Each one must be reported as handled, even the paste further down that changes
    // nothing.
    auto command = [&](int code) {
        bool handled = false;
        CArea2::DispatchCommand(&root, code, handled);
        EXPECT_TRUE(handled) << code;
    };

    // Whole rows copy universes; pasted, they are appended in one step.
    window->GetTable()->SetSelection(CRect(0, 0, CWindowUniverse::kColumnCount, 2));
    command(5);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    // Kind 0 marks a universe on the clipboard, and kind 18 below marks a connection address.
    EXPECT_EQ(clipboard->GetItem(1).GetKind(), 0);
    const std::size_t undos = rig.hub.GetUndoCount();
    command(6);
    ASSERT_TRUE(Until([&] { return universes.GetCount() == 5; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);

    // The connection column copies the addresses; pasted onto three rows
    // of it they are taken in turn.
    Select(CWindowUniverse::kConnectionColumn, 0, 1);
    command(5);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), 18);
    // Two addresses for three rows: row 2 gets the first, row 3 the second and row 4 the first
    // again.
    Select(CWindowUniverse::kConnectionColumn, 2, 4);
    command(6);
    EXPECT_TRUE(Until([&] {
        return Universe(2).GetConnection().GetEndpoint().GetHostOrder() == 0x0A000001u &&
               Universe(3).GetConnection().GetEndpoint().GetHostOrder() == 0x0A000002u &&
               Universe(4).GetConnection().GetEndpoint().GetHostOrder() == 0x0A000001u;
    })) << Universe(2).GetConnection().ToText() << " " << Universe(3).GetConnection().ToText() << " "
        << Universe(4).GetConnection().ToText();
    // Addresses go only onto the connection column.
    Select(1, 0, 0);
    // The clipboard still holds addresses while a label cell is selected. An unchanged undo count
    // shows that the paste made no change.
    const std::size_t before = rig.hub.GetUndoCount();
    command(6);
    rig.RunFrames(5);
    EXPECT_EQ(rig.hub.GetUndoCount(), before);

    // Cut copies the rows' universes and removes them.
    window->GetTable()->SetSelection(CRect(0, 3, CWindowUniverse::kColumnCount, 2));
    // Rows 3 and 4 go, so five universes become three, and the two copies replace the addresses on
    // the clipboard.
    command(4);
    ASSERT_TRUE(Until([&] { return universes.GetCount() == 3; }));
    EXPECT_EQ(clipboard->GetCount(), 2u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), 0);
}

} // namespace
