// The monitors from the desk's screen on a real X server, as an operator
// uses them, on a show of four 16-bit dimmers sending Art-Net to this
// machine: F9 shows the output monitor, "1 thru 4 @ 50" is typed with
// xdotool, and the cells of channels 1 to 8 show the levels tshark's
// Art-Net dissector reads on lo, lit when they change and fading back.
// The run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_MONITOR_DESK_UNDER_XVFB";

const std::string kShow = desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers());

using desktest::DeskRun;

std::vector<int> CellLevels(const CGroupMonitorChannels* channels)
{
    std::vector<int> levels;
    for (std::uint32_t channel = 0; channel < 8; ++channel)
        levels.push_back(channels->GetRecord(channel).level);
    return levels;
}

std::string Text(const std::vector<int>& levels)
{
    std::string text;
    for (int level : levels)
        text += std::to_string(level) + " ";
    return text;
}

void WatchTheOutput()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    ASSERT_TRUE(desk.RunUntil([&] { return fixtures->GetCount(false) == 4 && line->GetCount() > 1; }))
        << fixtures->GetCount(false) << " fixtures";
    CAreaDisplay* display = desk.main->GetDisplay();
    auto* output = WindowOf<CWindowMonitorOutput>(display, "CWindowMonitorOutput");
    ASSERT_NE(output, nullptr);
    CGroupMonitorChannels* channels = output->GetChannels();
    desktest::Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // F9: the Monitor tab opens on its first sub-page, the output monitor.
    ASSERT_TRUE(Xdo("key F9"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 29 && output->IsVisible(); }))
        << "page " << dashboard->GetPage();
    EXPECT_EQ(display->GetTab(8)->GetText(), "Monitor");
    EXPECT_EQ(channels->GetTitle(), "Universe 1");
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>&) { return true; }); }))
        << wire.live.Log();
    EXPECT_EQ(CellLevels(channels), std::vector<int>(8, 0));

    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    // The first frame whose cells hold the new levels: each of them lit.
    bool lit = false;
    ASSERT_TRUE(desk.RunUntil([&] {
        if (CellLevels(channels)[0] == 0)
            return false;
        for (std::uint32_t channel = 0; channel < 8; ++channel)
            lit = channel == 0 ? channels->GetRecord(channel).highlight > 200
                               : lit && channels->GetRecord(channel).highlight > 200;
        return true;
    })) << Text(CellLevels(channels));
    EXPECT_TRUE(lit);
    // What the cells show is what goes out on the wire.
    const std::vector<int> wanted = {127, 255, 127, 255, 127, 255, 127, 255};
    EXPECT_TRUE(desk.RunUntil([&] {
        wire.Seen([](const std::vector<int>&) { return true; });
        const std::vector<int> first8(wire.newest.begin(),
                                      wire.newest.begin() + std::ptrdiff_t(std::min<std::size_t>(8, wire.newest.size())));
        return CellLevels(channels) == wanted && first8 == wanted;
    })) << "cells " << Text(CellLevels(channels)) << ", wire " << wire.Text({1, 2, 3, 4, 5, 6, 7, 8});
    // And they fade back while the levels hold.
    EXPECT_TRUE(desk.RunUntil([&] { return channels->GetRecord(0).highlight == 0; }, 10.0));
    EXPECT_EQ(CellLevels(channels), wanted);
    for (std::uint32_t channel = 8; channel < 16; ++channel)
        EXPECT_EQ(channels->GetRecord(channel).level, 0) << channel;
    wire.live.Stop();
}

TEST(MonitorDeskXvfb, TheOutputMonitorShowsWhatGoesOnTheWire)
{
    DriveTheDeskUnderXvfb(kChildFlag, "monitor-desk-xvfb-", "1280x800x24", "MonitorDeskXvfb.*", true, WatchTheOutput);
}

} // namespace
