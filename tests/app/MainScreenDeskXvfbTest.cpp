// The desk on a real X server, driven as an operator drives it: started on a
// show of two universes with four 16-bit dimmers (Art-Net to 127.0.0.1, sACN
// on), "1 thru 4 @ 50" typed with xdotool, then the blackout and master
// strip clicked and dragged. The engine's selection and programmer are read
// through the hub, the levels on the wire as tshark decodes the Art-Net and
// sACN packets on lo. Each run lives in a network namespace of its own.
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaMaster.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kChildFlag = "STAGORIN_MAIN_SCREEN_DESK_UNDER_XVFB";

// Four 16-bit dimmers at 1:1, 1:3, 1:5 and 1:7; the first universe sends
// Art-Net to this machine and sACN as universe 1.
const char* const kShow =
    "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n"
    "<universes>\n"
    "<universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" sacn=\"true\" sacn_universe=\"1\" />\n"
    "<universe label=\"Spare\" />\n"
    "</universes>\n<fixtures>\n"
    "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D1\" "
    "address=\"1:1\" />\n"
    "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D2\" "
    "address=\"1:3\" />\n"
    "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D3\" "
    "address=\"1:5\" />\n"
    "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" label=\"D4\" "
    "address=\"1:7\" />\n"
    "</fixtures>\n</show>\n";

bool Xdo(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

std::string WindowId()
{
    std::string output;
    RunCommand(std::string("xdotool search --sync --name '^Stagorin$' 2>/dev/null | head -n 1"), &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// The point of the area's rectangle at the fractions given, in the window.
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

// Reads the coarse and fine levels of the four dimmers from packets as
// tshark prints them (universe, UDP payload), the DMX data beginning at the
// given byte of the payload.
class Levels
{
public:
    Levels(std::string universe, std::size_t dataOffset) : m_universe(std::move(universe)), m_offset(dataOffset) {}

    // The levels in one line; empty for another universe or a short packet.
    std::vector<int> Read(const std::string& line) const
    {
        const std::vector<std::string> fields = nettest::SplitTabs(line);
        if (fields.size() < 2 || fields[0] != m_universe || fields[1].size() < 2 * (m_offset + 8))
            return {};
        std::vector<int> levels;
        for (std::size_t channel = 0; channel < 8; ++channel)
            levels.push_back(std::stoi(fields[1].substr(2 * (m_offset + channel), 2), nullptr, 16));
        return levels;
    }

    nettest::LiveFields live;
    std::vector<int> newest;

private:
    std::string m_universe;
    std::size_t m_offset;
};

class DeskRun
{
public:
    DeskRun() : m_argv{m_executable.data(), nullptr}, app(CVersionNumber(1, 4, 39), 1, m_argv, std::string()) {}

    // Runs frames until the condition holds or the seconds have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            app.RunFrame();
            SDL_Delay(10);
        }
        return done();
    }

    // Runs frames until both captures have seen packets whose levels the
    // check accepts; what each saw last otherwise.
    bool WaitForLevels(Levels& artNet, Levels& sacn, const std::function<bool(const std::vector<int>&)>& check)
    {
        bool artNetSeen = false;
        bool sacnSeen = false;
        const auto look = [&check](Levels& capture, bool& seen) {
            for (const std::string& line : capture.live.NewLines()) {
                std::vector<int> levels = capture.Read(line);
                if (levels.empty())
                    continue;
                capture.newest = std::move(levels);
                if (check(capture.newest))
                    seen = true;
            }
        };
        return RunUntil([&] {
            look(artNet, artNetSeen);
            look(sacn, sacnSeen);
            return artNetSeen && sacnSeen;
        });
    }

    std::string m_executable = "Stagorin";
    char* m_argv[2];
    CApp2 app;
};

// Four times the coarse and fine level.
std::vector<int> Four(int coarse, int fine)
{
    return {coarse, fine, coarse, fine, coarse, fine, coarse, fine};
}

std::string Text(const std::vector<int>& levels)
{
    std::string text;
    for (int level : levels)
        text += std::to_string(level) + " ";
    return text;
}

void TypeAndSendLevels(bool holdOneOverTheSpace)
{
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quorvix" / "Stagorin";
    fs::create_directories(data);
    std::ofstream(data / "show01.xml", std::ios::binary) << kShow;

    DeskRun desk;
    CApp2& app = desk.app;
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    auto* main = dynamic_cast<CAreaMain*>(app.GetMainArea());
    ASSERT_NE(main, nullptr);
    CPrxCommandLine* line = hub->GetCommandLine();
    // The show is loaded and its name printed above the prompt.
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 4 && line->GetCount() > 1 && line->GetLine(0) == "> ";
    })) << hub->GetFixtureManager()->GetCount(false) << " fixtures, newest line \"" << line->GetLine(0) << "\"";

    Levels artNet("0", 18);
    Levels sacn("1", 126);
    ASSERT_TRUE(artNet.live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}));
    ASSERT_TRUE(sacn.live.Start("udp port 5568", "-o acn.dmx_enable:TRUE --enable-heuristic acn -Y acn.dmx.universe",
                                {"acn.dmx.universe", "udp.payload"}));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(0, 0); }))
        << "Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest) << "\n"
        << artNet.live.Log() << sacn.live.Log();

    const std::string window = WindowId();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(Xdo("windowfocus --sync " + window));
    desk.RunUntil([] { return false; }, 0.3);
    if (holdOneOverTheSpace) {
        // The "1" still held while the space goes down lands before it.
        ASSERT_TRUE(Xdo("keydown 1 key space keyup 1"));
        ASSERT_TRUE(Xdo("type --delay 60 'thru 4 @ 50'"));
    } else {
        ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    }
    // The typed line shows before Return goes.
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4 && programmer->GetCount() == 4; }))
        << selection->GetCount() << " selected, " << programmer->GetCount() << " streams";
    EXPECT_EQ(line->GetLine(1), "> 1 thru 4 @ 50");
    EXPECT_EQ(line->GetLine(0), "> ");
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(127, 255); }))
        << "Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);

    // "B.O." closes the output; a second click brings the levels back.
    CAreaMaster* master = main->GetMaster();
    ASSERT_NE(master, nullptr);
    const CPoint blackout = PointIn(master->GetBlackoutButton(), 0.5f, 0.5f);
    const std::string clickBlackout = "mousemove --window " + window + " --sync " + std::to_string(blackout.GetX()) +
                                      " " + std::to_string(blackout.GetY()) + " click 1";
    ASSERT_TRUE(Xdo(clickBlackout));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(0, 0); }))
        << "blackout: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);
    ASSERT_TRUE(Xdo(clickBlackout));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(127, 255); }))
        << "blackout off: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);

    // The master fader's cap dragged from the top to the middle of its travel.
    CAreaFader* fader = master->GetFader();
    ASSERT_NE(fader, nullptr);
    const CPoint origin = PointIn(fader, 0.5f, 0.0f);
    const int32_t capMiddle = fader->GetCapHeight() / 2;
    const int32_t from = origin.GetY() + fader->CapY(1.0f) + capMiddle;
    const int32_t to = origin.GetY() + fader->CapY(0.5f) + capMiddle;
    const std::string x = std::to_string(origin.GetX());
    ASSERT_TRUE(Xdo("mousemove --window " + window + " --sync " + x + " " + std::to_string(from) +
                    " mousedown 1 mousemove --window " + window + " --sync " + x + " " +
                    std::to_string((from + to) / 2) + " mousemove --window " + window + " --sync " + x + " " +
                    std::to_string(to) + " mouseup 1"));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) {
        for (std::size_t i = 0; i < l.size(); i += 2)
            if (l[i] < 56 || l[i] > 72 || l[i] != l[0])
                return false;
        return true;
    })) << "master at half: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);
    artNet.live.Stop();
    sacn.live.Stop();
}

bool CanRun()
{
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                       "command -v tshark >/dev/null 2>&1") == 0;
}

TEST(MainScreenDeskXvfb, TypedAtNarrowWidthThroughTheMainArea)
{
    if (!std::getenv(kChildFlag)) {
        if (!CanRun())
            GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
        RunSelfUnderXvfb(kChildFlag, "desk-xvfb-", "1280x800x24", "MainScreenDeskXvfb.TypedAtNarrowWidth*", true);
        return;
    }
    TypeAndSendLevels(false);
}

TEST(MainScreenDeskXvfb, TypedAtWideWidthThroughTheKeypad)
{
    if (!std::getenv(kChildFlag)) {
        if (!CanRun())
            GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
        RunSelfUnderXvfb(kChildFlag, "desk-xvfb-", "1920x1080x24", "MainScreenDeskXvfb.TypedAtWideWidth*", true);
        return;
    }
    TypeAndSendLevels(true);
}

} // namespace
