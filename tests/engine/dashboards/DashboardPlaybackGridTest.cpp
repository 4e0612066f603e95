// The playback button and fader grids over a playback manager double: the
// cell's playback, the release rules under the programmer's modes, Shift,
// and the long press that releases whatever the playback's functions.
#include "DashboardRig.h"
#include "PlaybackDoubles.h"
#include "engine/commandline/CommandLine.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardPlaybackButtonGrid.h"
#include "engine/dashboards/DashboardPlaybackFaderGrid.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/selection/SelectionPlayback.h"

#include <gtest/gtest.h>

using dashboardtest::DashboardRig;
using playbacktest::FakeBanksManager;
using playbacktest::FakeControlPlayback;

namespace {

// Clicks on grid cells end up as calls recorded by fake playbacks, which the tests compare as
// lists of words such as go, back and release. The fixture builds a rig whose playback manager is
// the double, with one bank of kind 0 behind the faders and two of kind 1 behind the buttons.
// Modes are set as button states on the programmer panel before a click and persist until the grid
// or the test puts them out. Time passes for a held cell only through explicit Tick calls.
class PlaybackGridTest : public ::testing::Test
{
protected:
    PlaybackGridTest() : rig(Options())
    {
        rig.TakeSent();
        rig.TakeEvents();
    }

    dashboardtest::RigOptions Options()
    {
        dashboardtest::RigOptions options;
        options.programParts = {EPartSlot::DashboardFixture, EPartSlot::SelectionPlayback,
                                EPartSlot::DashboardPlaybackButtonGrid, EPartSlot::DashboardPlaybackFaderGrid};
        // Runs while the rig is being constructed. Only the playback manager slot gets a part from
        // here, and the pointer is kept so that Playback() can reach the doubles later.
        options.custom = [this](EPartSlot slot, CEngine& owner) -> CPartSlot {
            if (slot != EPartSlot::PlaybackManager)
                return {};
            manager = new FakeBanksManager(&owner);
            manager->AddBanks(0, 1);
            manager->AddBanks(1, 2);
            return gridtest::HoldIn(manager);
        };
        return options;
    }

    CDashboardPlaybackButtonGrid& Buttons() { return *rig.Engine().GetDashboardPlaybackButtonGrid(); }
    CDashboardPlaybackFaderGrid& Faders() { return *rig.Engine().GetDashboardPlaybackFaderGrid(); }
    CDashboardProgrammer& Panel() { return *rig.Engine().GetDashboardProgrammer(); }
    FakeControlPlayback& Playback(int32_t kind, int32_t bank, int32_t position)
    {
        return *manager->Bank(kind, bank).playbacks[static_cast<size_t>(position)];
    }
    static void Click(CDashboardPlaybackGrid& grid, int32_t cell)
    {
        grid.SetPressed(cell, true);
        grid.SetPressed(cell, false);
    }

    // Must stay declared before rig: members are initialised in order, so behind it this nullptr
    // would overwrite the pointer the options callback stored during the rig's construction.
    FakeBanksManager* manager = nullptr;
    DashboardRig rig;
};

TEST_F(PlaybackGridTest, CellWorksItsPlaybackAcrossBanks)
{
    EXPECT_EQ(Buttons().GetObjectType(), 127);
    EXPECT_EQ(Faders().GetObjectType(), 162);
    // A bank spans eight cells, so cell 13 is bank 1, position 5 (8 + 5).
    Click(Buttons(), 13);
    EXPECT_EQ(Playback(1, 1, 5).calls, (std::vector<std::string>{"go"}));
    Click(Faders(), 2);
    EXPECT_EQ(Playback(0, 0, 2).calls, (std::vector<std::string>{"go"}));

    Panel().SetButton(4, true);
    Click(Buttons(), 13);
    EXPECT_EQ(Playback(1, 1, 5).calls, (std::vector<std::string>{"go", "back"})) << "Shift runs Go-";
    Panel().SetButton(4, false);

    // The command line may have no lines yet; the check below then compares against an empty
    // prefix.
    const std::string before =
        rig.Engine().GetCommandLine()->GetLines().empty() ? "" : rig.Engine().GetCommandLine()->GetLines().front();
    Panel().SetButton(3, true);
    Click(Buttons(), 13);
    // Dump types the position counted from 1, so position 5 becomes PB6, and the click also
    // selects that playback.
    EXPECT_EQ(rig.Engine().GetCommandLine()->GetLines().front(), before + "PB6 ");
    EXPECT_TRUE(Panel().GetButton(3)) << "Dump stays latched";
    EXPECT_EQ(rig.Engine().GetSelectionPlayback()->GetItem(0), Playback(1, 1, 5).AsPlayback());
    Panel().SetButton(3, false);

    // Beyond the banks only the held flag changes.
    rig.TakeSent();
    // Two banks of eight fill cells 0 to 15. Cell 40 has no playback but is still a cell, whereas
    // 72 lies outside the grid and is refused without a notification.
    Buttons().SetPressed(40, true);
    EXPECT_TRUE(Buttons().IsPressed(40));
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), 127), (std::vector<uint32_t>{740}));
    Buttons().SetPressed(72, true);
    EXPECT_FALSE(Buttons().IsPressed(72));
    EXPECT_TRUE(rig.TakeSent().empty());
}

TEST_F(PlaybackGridTest, HeldCellReleasesWhateverItsFunctions)
{
    FakeControlPlayback& playback = Playback(1, 0, 1);
    playback.functions[0] = 0;
    Buttons().SetPressed(1, true);
    // Forty ticks of 0.025 make one second of holding, which is long enough for the long press. It
    // fires once, however many ticks follow it within the hold.
    for (int i = 0; i < 40; ++i)
        Buttons().Tick(0.025);
    Buttons().SetPressed(1, false);
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"release"})) << "its release runs nothing";
    // A click with no tick in between is a short press again, so nothing of the long press
    // lingers.
    Click(Buttons(), 1);
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"release", "go"}));
}

TEST_F(PlaybackGridTest, ModeRules)
{
    FakeControlPlayback& playback = Playback(1, 0, 0);
    // Record on display page 6 with no cuelist selected changes nothing.
    rig.Engine().GetDashboardDisplay()->PushPage(6);
    Panel().SetButton(7, true);
    Click(Buttons(), 0);
    EXPECT_TRUE(playback.calls.empty());
    // Nothing was recorded, so the mode stays lit and has to be put out by hand before the next
    // one is tried.
    EXPECT_TRUE(Panel().GetButton(7));
    Panel().SetButton(7, false);

    Panel().SetButton(0, true);
    Click(Buttons(), 0);
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"release"}));
    // Release, unlike Dump, is used up by a single click.
    EXPECT_FALSE(Panel().GetButton(0));

    // Rename is no mode here: Go+.
    playback.calls.clear();
    Panel().SetButton(2, true);
    Click(Buttons(), 0);
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"go"}));
    Panel().SetButton(2, false);

    // Edit: selected and page 17.
    Panel().SetButton(5, true);
    Click(Buttons(), 0);
    EXPECT_EQ(rig.Engine().GetDashboardDisplay()->GetPage(), 17);
    EXPECT_FALSE(Panel().GetButton(5));
}

} // namespace
