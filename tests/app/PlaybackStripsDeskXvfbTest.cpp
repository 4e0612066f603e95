// The playback strips on a real X server, driven as an operator drives
// them: the desk started on a show of four 16-bit dimmers and two fader
// banks, "Main" and "Chases", each with a two-cue cuelist on its first
// fader (Art-Net to 127.0.0.1). The go button is clicked and the fader
// dragged with xdotool; the levels on the wire are read as tshark decodes
// the Art-Net packets on lo, the blocks and the engine through the hub.
// Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/playbacks/AreaTempo.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "gui/windows/playbacks/DisplayBeat.h"
#include "gui/windows/playbacks/WindowBank.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/dashboards/PrxDashboardTempo.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_PLAYBACK_STRIPS_DESK_UNDER_XVFB";

// Four 16-bit dimmers at 1:1, 1:3, 1:5 and 1:7, Art-Net to this machine;
// cue 1 of "Main" puts them at full, cue 2 at a quarter; "Chases" the
// other way round.
std::string Show()
{
    return desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers(),
                              "<cuelists>" + desktest::TwoCueDimmerCuelist("Main", "1.0000", "0.2500") +
                                  desktest::TwoCueDimmerCuelist("Chases", "0.2500", "1.0000") +
                                  "</cuelists>\n<playbacks><faders>"
                                  "<bank label=\"Main\"><playback index=\"0\" level=\"0.000000\">Main</playback></bank>"
                                  "<bank label=\"Chases\"><playback index=\"0\" level=\"0.000000\">Chases</playback>"
                                  "</bank></faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

// The coarse levels of the four dimmers in the newest Art-Net packet of universe 0.
class ArtNet
{
public:
    bool Start() { return desktest::StartArtNet(live); }
    void Read()
    {
        for (const std::string& line : live.NewLines()) {
            const std::vector<int> channels = desktest::ArtNetLevels(line, 8);
            if (!channels.empty())
                newest = {channels[0], channels[2], channels[4], channels[6]};
        }
    }
    std::string Text() const
    {
        std::string text;
        for (int level : newest)
            text += std::to_string(level) + " ";
        return text;
    }

    nettest::LiveFields live;
    std::vector<int> newest;
};

bool AllWithin(const std::vector<int>& levels, int low, int high)
{
    if (levels.size() != 4)
        return false;
    for (int level : levels)
        if (level < low || level > high)
            return false;
    return true;
}

using desktest::DeskRun;

void RunThePlaybackStrips()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CAreaBankFader* strip = main->GetBankFader();
    ASSERT_NE(strip, nullptr);
    CPrxDashboardBank* bank = hub->GetDashboardFaderBank();
    CPrxDashboardPlayback* first = bank->GetItem(0);
    CBlockPlayback* block = strip->GetDisplay()->GetBlock(0);
    const auto info = [&] { return block->GetInfoLabel()->GetText(); };
    const auto caption = [&] { return strip->GetDisplay()->GetCaption()->GetText(); };
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 4 && caption() == "1:Main" && first->GetLabel() == "Main";
    })) << "caption \"" << caption() << "\", playback \"" << first->GetLabel() << "\"";
    EXPECT_EQ(block->GetNameLabel()->GetText(), "Main");

    ArtNet artNet;
    ASSERT_TRUE(artNet.Start());
    const auto waitForLevels = [&](int low, int high) {
        return desk.RunUntil([&] {
            artNet.Read();
            return AllWithin(artNet.newest, low, high);
        });
    };
    EXPECT_TRUE(waitForLevels(0, 0)) << artNet.Text() << artNet.live.Log();

    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // Go: cue 1 runs, at the fader's level 0 still dark.
    CAreaPlaybackFader* fader = strip->GetFader(0);
    const std::string go = desk.At(PointIn(fader->GetGoButton(), 0.5f, 0.5f)) + " click 1";
    ASSERT_TRUE(Xdo(go));
    const auto running = [&] { return CBaseDashboardPlayback::IsStateRunning(first->GetState()); };
    EXPECT_TRUE(desk.RunUntil([&] { return running() && info() == "1 (2)"; }))
        << "state " << first->GetState() << ", \"" << info() << "\"";

    // The fader dragged to the top: cue 1 at full, the block reading 100%.
    CAreaFader* control = fader->GetFader();
    const CPoint origin = PointIn(control, 0.5f, 0.0f);
    const int32_t capMiddle = control->GetCapHeight() / 2;
    const auto drag = [&](float from, float to) {
        const int32_t y0 = origin.GetY() + control->CapY(from) + capMiddle;
        const int32_t y1 = origin.GetY() + control->CapY(to) + capMiddle;
        return desk.Drag(CPoint(origin.GetX(), y0), CPoint(origin.GetX(), y1));
    };
    ASSERT_TRUE(drag(0.0f, 1.0f));
    EXPECT_TRUE(desk.RunUntil([&] { return first->GetLevel(0) > 0.99f && info() == "100%"; }))
        << first->GetLevel(0) << " \"" << info() << "\"";
    EXPECT_TRUE(waitForLevels(255, 255)) << "at full: " << artNet.Text();

    // To its middle: about half, and after two seconds the cue again.
    ASSERT_TRUE(drag(1.0f, 0.5f));
    EXPECT_TRUE(waitForLevels(110, 145)) << "at half: " << artNet.Text();
    EXPECT_TRUE(desk.RunUntil([&] { return info() == "1 (2)"; }, 5.0)) << "\"" << info() << "\"";

    // A second click goes to cue 2: a quarter of the half.
    ASSERT_TRUE(Xdo(go));
    EXPECT_TRUE(desk.RunUntil([&] { return info() == "2 (2)"; })) << "\"" << info() << "\"";
    EXPECT_TRUE(waitForLevels(20, 45)) << "cue 2: " << artNet.Text();

    // Page Up: the second bank, its cuelist on fader 1.
    ASSERT_TRUE(Xdo("key Prior"));
    EXPECT_TRUE(desk.RunUntil([&] { return caption() == "2:Chases" && first->GetLabel() == "Chases"; }))
        << "\"" << caption() << "\", \"" << first->GetLabel() << "\"";
    EXPECT_TRUE(desk.RunUntil([&] { return block->GetNameLabel()->GetText() == "Chases"; }));
    ASSERT_TRUE(Xdo(go));
    EXPECT_TRUE(desk.RunUntil([&] { return running() && info() == "1 (2)"; }))
        << "state " << first->GetState() << ", \"" << info() << "\"";

    // The arrow keys work the fixture selection: Up all, Down none, Right the next.
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    ASSERT_TRUE(Xdo("key Up"));
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; })) << selection->GetCount();
    ASSERT_TRUE(Xdo("key Down"));
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 0; })) << selection->GetCount();
    ASSERT_TRUE(Xdo("key Right"));
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 1; })) << selection->GetCount();

    // Tab taps the tempo: four taps half a second apart give 120.
    CPrxDashboardTempo* tempo = hub->GetDashboardTempo();
    CDisplayBeat* beat = strip->GetTempo()->GetBeatDisplay();
    // One xdotool times the four taps itself, so starting a process per tap
    // on a busy machine cannot shift them; the desk runs its frames meanwhile.
    std::thread taps([] { Xdo("key --delay 500 Tab Tab Tab Tab"); });
    desk.RunUntil([] { return false; }, 2.2);
    taps.join();
    // The desk sees each key at its next frame: on a busy machine a frame
    // late or early moves the tempo by a few beats.
    EXPECT_TRUE(desk.RunUntil([&] { return beat->GetBpm() >= 112 && beat->GetBpm() <= 128; }, 5.0))
        << "beat display " << beat->GetBpm() << ", dashboard " << tempo->GetBpm();
    EXPECT_EQ(beat->GetBpm(), tempo->GetBpm());
    // Pause holds the break while it is down.
    ASSERT_TRUE(Xdo("keydown Pause"));
    EXPECT_TRUE(desk.RunUntil([&] { return tempo->IsPressed(1); }));
    ASSERT_TRUE(Xdo("keyup Pause"));
    EXPECT_TRUE(desk.RunUntil([&] { return !tempo->IsPressed(1); }));
    artNet.live.Stop();

    // F6 and F1: the bank window. Insert adds a fader bank.
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    ASSERT_TRUE(Xdo("key F6"));
    ASSERT_TRUE(desk.RunUntil([&] { return main->GetDisplay()->GetTab(0)->GetText() == "Bank"; }))
        << "\"" << main->GetDisplay()->GetTab(0)->GetText() << "\"";
    ASSERT_TRUE(Xdo("key F1"));
    auto* window = WindowOf<CWindowBank>(main->GetDisplay(), "CWindowBank");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 14 && window->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CPrxPlaybackManager* banks = hub->GetPlaybackManager();
    ASSERT_TRUE(Xdo("key Insert"));
    EXPECT_TRUE(desk.RunUntil([&] { return banks->GetBankCount(0) == 3; })) << banks->GetBankCount(0);

    // The label of the second fader bank clicked, Change, a name typed and Return.
    CAreaGrid* grid = window->GetColumn(0).grid;
    const CPoint cell = PointIn(grid, 0.0f, 0.0f);
    ASSERT_TRUE(Xdo(desk.At(CPoint(cell.GetX() + 90, cell.GetY() + grid->GetHeaderHeight() +
                                                                      grid->GetRowHeight() + grid->GetRowHeight() / 2)) +
                    " click 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return window->GetColumn(0).change->IsEnabled(); }))
        << grid->GetSelection().GetX() << "," << grid->GetSelection().GetY();
    ASSERT_TRUE(Xdo(desk.At(PointIn(window->GetColumn(0).change, 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetColumn(0).rename != nullptr; }));
    desk.RunUntil([] { return false; }, 0.3);
    ASSERT_TRUE(Xdo("type --delay 60 Finale"));
    desk.RunUntil([] { return false; }, 0.3);
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return banks->GetBank(0, 1)->GetLabel() == "Finale" && caption() == "2:Finale"; }))
        << "\"" << banks->GetBank(0, 1)->GetLabel() << "\", \"" << caption() << "\"";

    // An arrow on the bank window moves the bank and never the fixture selection.
    ASSERT_TRUE(Xdo("key Up"));
    EXPECT_TRUE(desk.RunUntil([&] { return banks->GetBank(0, 0)->GetLabel() == "Finale"; }));
    desk.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(selection->GetCount(), 1u);
}

TEST(PlaybackStripsDeskXvfb, GoFaderPagesSelectionAndTempoAsTheOperatorUsesThem)
{
    DriveTheDeskUnderXvfb(kChildFlag, "strips-xvfb-", "1920x1080x24", "PlaybackStripsDeskXvfb.*", true,
                          RunThePlaybackStrips);
}

} // namespace
