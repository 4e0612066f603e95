// The playback strips on a real X server, driven as an operator drives
// them: the desk started on a show of four 16-bit dimmers and two fader
// banks, "Main" and "Chases", each with a two-cue cuelist on its first
// fader (Art-Net to 127.0.0.1). The go button is clicked and the fader
// dragged with xdotool; the levels on the wire are read as tshark decodes
// the Art-Net packets on lo, the blocks and the engine through the hub.
// Each run lives in a network namespace of its own.
#include "XdoDriving.h"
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kChildFlag = "STAGORIN_PLAYBACK_STRIPS_DESK_UNDER_XVFB";

std::string Dimmers(const char* level, int count)
{
    std::string streams;
    for (int i = 0; i < count; ++i)
        streams += std::string("<stream><change attribute=\"Dimmer\"><argument type=\"Float\">") + level +
                   "</argument></change></stream>";
    return streams;
}

std::string Cuelist(const char* label, const char* first, const char* second)
{
    return std::string("<cuelist label=\"") + label +
           "\" repeat=\"Loop\" precedence=\"HTP\" chase=\"false\" release_time=\"00-00-00-00\"><targets>"
           "<target>D1</target><target>D2</target><target>D3</target><target>D4</target></targets><cues>"
           "<cue number=\"1.0\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">" +
           Dimmers(first, 4) +
           "</cue><cue number=\"2.0\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">" +
           Dimmers(second, 4) + "</cue></cues></cuelist>";
}

// Four 16-bit dimmers at 1:1, 1:3, 1:5 and 1:7, Art-Net to this machine;
// cue 1 of "Main" puts them at full, cue 2 at a quarter; "Chases" the
// other way round.
std::string Show()
{
    return "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n"
           "<universes><universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" /></universes>\n<fixtures>\n"
           "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D1\" "
           "address=\"1:1\" />\n"
           "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D2\" "
           "address=\"1:3\" />\n"
           "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D3\" "
           "address=\"1:5\" />\n"
           "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D4\" "
           "address=\"1:7\" />\n"
           "</fixtures>\n<cuelists>" +
           Cuelist("Main", "1.0000", "0.2500") + Cuelist("Chases", "0.2500", "1.0000") +
           "</cuelists>\n<playbacks><faders>"
           "<bank label=\"Main\"><playback index=\"0\" level=\"0.000000\">Main</playback></bank>"
           "<bank label=\"Chases\"><playback index=\"0\" level=\"0.000000\">Chases</playback></bank>"
           "</faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n</show>\n";
}

CPoint PointIn(const CArea2* area, float fx, float fy)
{
    int32_t x = static_cast<int32_t>(static_cast<float>(area->GetWidth()) * fx);
    int32_t y = static_cast<int32_t>(static_cast<float>(area->GetHeight()) * fy);
    for (const CArea2* a = area; a; a = a->GetParent()) {
        x += a->GetX();
        y += a->GetY();
    }
    return CPoint(x, y);
}

std::string MoveTo(const std::string& window, const CPoint& at)
{
    return "mousemove --window " + window + " --sync " + std::to_string(at.GetX()) + " " + std::to_string(at.GetY());
}

// The coarse levels of the four dimmers in the newest Art-Net packet of universe 0.
class ArtNet
{
public:
    bool Start()
    {
        return live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"});
    }
    void Read()
    {
        for (const std::string& line : live.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            if (fields.size() < 2 || fields[0] != "0" || fields[1].size() < 2 * (18 + 8))
                continue;
            std::vector<int> levels;
            for (std::size_t channel = 0; channel < 8; channel += 2)
                levels.push_back(std::stoi(fields[1].substr(2 * (18 + channel), 2), nullptr, 16));
            newest = levels;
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
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quorvix" / "Stagorin";
    fs::create_directories(data);
    std::ofstream(data / "show01.xml", std::ios::binary) << Show();

    DeskRun desk;
    ASSERT_NE(desk.app.GetMainArea(), nullptr);
    desk.app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    auto* main = dynamic_cast<CAreaMain*>(desk.app.GetMainArea());
    ASSERT_NE(main, nullptr);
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

    const std::string xWindow = WindowId();
    ASSERT_FALSE(xWindow.empty());
    ASSERT_TRUE(Xdo("windowfocus --sync " + xWindow));
    desk.RunUntil([] { return false; }, 0.3);

    // Go: cue 1 runs, at the fader's level 0 still dark.
    CAreaPlaybackFader* fader = strip->GetFader(0);
    const std::string go = MoveTo(xWindow, PointIn(fader->GetGoButton(), 0.5f, 0.5f)) + " click 1";
    ASSERT_TRUE(Xdo(go));
    const auto running = [&] { return CBaseDashboardPlayback::IsStateRunning(first->GetState()); };
    EXPECT_TRUE(desk.RunUntil([&] { return running() && info() == "1 (2)"; }))
        << "state " << first->GetState() << ", \"" << info() << "\"";

    // The fader dragged to the top: cue 1 at full, the block reading 100%.
    CAreaFader* control = fader->GetFader();
    const CPoint origin = PointIn(control, 0.5f, 0.0f);
    const int32_t capMiddle = control->GetCapHeight() / 2;
    const std::string x = std::to_string(origin.GetX());
    const auto drag = [&](float from, float to) {
        const int32_t y0 = origin.GetY() + control->CapY(from) + capMiddle;
        const int32_t y1 = origin.GetY() + control->CapY(to) + capMiddle;
        return Xdo("mousemove --window " + xWindow + " --sync " + x + " " + std::to_string(y0) +
                   " mousedown 1 mousemove --window " + xWindow + " --sync " + x + " " + std::to_string((y0 + y1) / 2) +
                   " mousemove --window " + xWindow + " --sync " + x + " " + std::to_string(y1) + " mouseup 1");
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
    CWindowBank* window = nullptr;
    for (const auto& place : main->GetDisplay()->GetWindows())
        if (std::string(place.name) == "CWindowBank")
            window = static_cast<CWindowBank*>(place.window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 14 && window->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CPrxPlaybackManager* banks = hub->GetPlaybackManager();
    ASSERT_TRUE(Xdo("key Insert"));
    EXPECT_TRUE(desk.RunUntil([&] { return banks->GetBankCount(0) == 3; })) << banks->GetBankCount(0);

    // The label of the second fader bank clicked, Change, a name typed and Return.
    CAreaGrid* grid = window->GetColumn(0).grid;
    const CPoint cell = PointIn(grid, 0.0f, 0.0f);
    ASSERT_TRUE(Xdo(MoveTo(xWindow, CPoint(cell.GetX() + 90, cell.GetY() + grid->GetHeaderHeight() +
                                                                      grid->GetRowHeight() + grid->GetRowHeight() / 2)) +
                    " click 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return window->GetColumn(0).change->IsEnabled(); }))
        << grid->GetSelection().GetX() << "," << grid->GetSelection().GetY();
    ASSERT_TRUE(Xdo(MoveTo(xWindow, PointIn(window->GetColumn(0).change, 0.5f, 0.5f)) + " click 1"));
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
    if (!std::getenv(kChildFlag)) {
        if (!CanDriveTheDeskUnderXvfb())
            GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
        RunSelfUnderXvfb(kChildFlag, "strips-xvfb-", "1920x1080x24", "PlaybackStripsDeskXvfb.*", true);
        return;
    }
    RunThePlaybackStrips();
}

} // namespace
