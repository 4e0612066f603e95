// The monitors from the desk's screen on a real X server, as an operator
// uses them, on a show of four 16-bit dimmers sending Art-Net to this
// machine: F9 shows the output monitor, "1 thru 4 @ 50" is typed with
// xdotool, and the cells of channels 1 to 8 show the levels tshark's
// Art-Net dissector reads on lo, lit when they change and fading back.
// Then F4 shows the network monitor: an OSC message from oscsend, a text
// from nc and an Art-Net datagram a python3 script builds (read by tshark
// first) each show on their item, F5 empties the shown lists and the
// "Status" tab takes the desk back. F3 shows the serial monitor: a Note On
// played into our loopback MIDI layer, which the desk's MIDI manager reads
// in place of the computer's ports, shows its row. F2 shows the GPIO
// monitor: a simulated Pindle2 the desk finds in the controllers' network
// (a namespace of their own joined to the desk's by a veth pair) shows its
// inputs, and one switched on at the controller turns its cell green "On";
// F3 and "RS-232" show a line its serial port receives, and a line the desk
// sends it (an action of the show, fired by a text sent with nc to the
// desk's UDP port, whose Serial task speaks through the Pindle2's port)
// reaches the controller and shows in the output list; F5 empties both
// lists. Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"
#include "../engine/controllers/ControllerRig.h"

#include "app/App2.h"
#include "engine/midi/MidiManagerSlot.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverseItem.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"
#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/ViewMonitorArtNet.h"
#include "gui/windows/monitor/ViewMonitorGpio.h"
#include "gui/windows/monitor/ViewMonitorGpioMain.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "gui/windows/monitor/ViewMonitorRs232.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "gui/windows/monitor/ViewMonitorUdp.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/midi/PrxMidiDevice.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"
#include "linux/MidiLoopback.h"
#include "support/RunCommand.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

const char* const kChildFlag = "STAGORIN_MONITOR_DESK_UNDER_XVFB";

const std::string kShow = desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers());

using desktest::DeskRun;

// The show of the controllers' run: a UDP list whose action "Say", fired by
// the text "SAY", sends "HELLO PINDLE" through the serial port of the
// controller at 10.77.1.4.
const std::string kSerialShow = desktest::ShowText(
    desktest::kArtNetStage, desktest::FourWideDimmers(),
    "<actions>"
    "<actionlist enabled=\"true\" label=\"Remote\" source=\"UDP\">"
    "<identifier><argument type=\"Unsigned\">0</argument></identifier>"
    "<action label=\"Say\"><trigger type=\"String\" flank=\"Change\">SAY</trigger>"
    "<tasks><task type=\"Serial\"><identifier><argument type=\"IpAddress\">10.77.1.4</argument></identifier>"
    "<argument type=\"String\">HELLO PINDLE</argument></task></tasks></action>"
    "</actionlist>"
    "</actions>\n");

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

std::string CellOf(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t column, std::int32_t row)
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    item->GetCellText(grid, column, row, text, colour, highlighted, icons);
    return text;
}

// An OpDmx datagram for sub-net 1, universe 2 with the levels 10, 20, 30
// and 40 on channels 1 to 4, sent to the desk's Art-Net port.
const char* const kArtNetSender =
    "python3 -c \"import socket,struct;"
    "p=b'Art-Net\\x00'+struct.pack('<H',0x5000)+struct.pack('>H',14)+bytes([0,0,0x12,0])"
    "+struct.pack('>H',512)+bytes([10,20,30,40]+[0]*508);"
    "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM);s.sendto(p,('127.0.0.1',6454))\"";

// The desk prepared on the show, its four dimmers loaded, given the
// keyboard, and F9 then the key pressed: the Monitor tab's page of that
// number shown. The page's window comes back in the pointer.
template <class Page>
void OpenMonitorPage(DeskRun& desk, const char* name, const char* key, std::int32_t number, Page*& page)
{
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CPrxFixtureManager* fixtures = desk.hub->GetFixtureManager();
    ASSERT_TRUE(desk.RunUntil([&] { return fixtures->GetCount(false) == 4; }));
    page = WindowOf<Page>(desk.main->GetDisplay(), name);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    ASSERT_TRUE(Xdo("key F9"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo(std::string("key ") + key));
    CPrxDashboardDisplay* dashboard = desk.hub->GetDashboardDisplay();
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == number && page->IsVisible(); }))
        << "page " << dashboard->GetPage();
}

void WatchTheNetwork()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    // F9, F4: the network monitor on its OSC item.
    CViewMonitorNetwork* network = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage(desk, "CViewMonitorNetwork", "F4", 32, network));
    CProxyStagorin* hub = desk.hub;
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = desk.main->GetDisplay();
    CViewMonitorOsc* osc = network->GetOsc();
    ASSERT_NE(osc, nullptr);
    CPrxOscManager* oscManager = hub->GetOscManager();
    oscManager->AskPort();
    ASSERT_TRUE(desk.RunUntil([&] { return oscManager->GetPort() != 0; }));
    const std::string oscPort = std::to_string(oscManager->GetPort());
    bool shown = false;
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        RunCommand("oscsend localhost " + oscPort + " /test f 0.5 2>&1");
        shown = desk.RunUntil([&] { return osc->GetInputGrid()->GetRowCount() > 0; }, 0.5);
    }
    ASSERT_TRUE(shown) << "port " << oscPort;
    EXPECT_EQ(CellOf(osc, osc->GetInputGrid(), 2, 0), "/test");
    EXPECT_EQ(CellOf(osc, osc->GetInputGrid(), 3, 0), "Float");
    // The argument's text as the desk writes every float value.
    EXPECT_EQ(CellOf(osc, osc->GetInputGrid(), 4, 0), "0.5000");
    EXPECT_EQ(CellOf(osc, osc->GetInputGrid(), 1, 0).rfind("127.0.0.1:", 0), 0u);

    // "UDP": a text from nc.
    ASSERT_TRUE(desk.Click(Middle(network->GetButton(CViewMonitorNetwork::kUdp))));
    ASSERT_TRUE(desk.RunUntil([&] { return network->GetUdp() != nullptr; }));
    CViewMonitorUdp* udp = network->GetUdp();
    CPrxUdpManager* udpManager = hub->GetUdpManager();
    udpManager->AskPort();
    ASSERT_TRUE(desk.RunUntil([&] { return udpManager->GetPort() != 0; }));
    const std::string udpPort = std::to_string(udpManager->GetPort());
    shown = false;
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        RunCommand("printf 'GO' | nc -u -w1 127.0.0.1 " + udpPort + " 2>&1");
        shown = desk.RunUntil([&] { return udp->GetInputGrid()->GetRowCount() > 0; }, 0.5);
    }
    ASSERT_TRUE(shown) << "port " << udpPort;
    EXPECT_EQ(CellOf(udp, udp->GetInputGrid(), 2, 0), "GO");

    // F5 empties the shown lists and keeps the page.
    ASSERT_TRUE(Xdo("key F5"));
    EXPECT_TRUE(desk.RunUntil([&] { return udp->GetInputGrid()->GetRowCount() == 0; }));
    desk.Frames(0.3);
    EXPECT_EQ(dashboard->GetPage(), 32);

    // "Art-Net", universe 2 and sub-net 1: the datagram's levels.
    ASSERT_TRUE(desk.Click(Middle(network->GetButton(CViewMonitorNetwork::kArtNet))));
    ASSERT_TRUE(desk.RunUntil([&] { return network->GetArtNet() != nullptr; }));
    CViewMonitorArtNet* artNet = network->GetArtNet();
    desk.Frames(0.2);
    ASSERT_TRUE(desk.Click(Middle(artNet->GetUniverseChooser()->GetItem(2))));
    ASSERT_TRUE(desk.Click(Middle(artNet->GetSubnetChooser()->GetItem(1))));
    ASSERT_TRUE(desk.RunUntil([&] { return artNet->GetChannels()->GetTitle() == "Sub.Uni 1.2"; }))
        << artNet->GetChannels()->GetTitle();
    nettest::LiveFields live;
    ASSERT_TRUE(live.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}));
    desk.Frames(1.0);
    bool read = false;
    shown = false;
    for (int attempt = 0; attempt < 20 && !(read && shown); ++attempt) {
        RunCommand(kArtNetSender);
        desk.RunUntil([&] {
            for (const std::string& line : live.NewLines())
                if (line.rfind("18\t", 0) == 0 && line.find("0a141e28") != std::string::npos)
                    read = true;
            shown = artNet->GetChannels()->GetRecord(0).level == 10;
            return read && shown;
        }, 0.5);
    }
    EXPECT_TRUE(read) << "tshark did not read the datagram as sub-net 1, universe 2\n" << live.Log();
    EXPECT_TRUE(shown);
    for (std::uint32_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ(artNet->GetChannels()->GetRecord(channel).level, 10 * (channel + 1)) << channel;
    EXPECT_EQ(artNet->GetChannels()->GetRecord(4).level, 0);
    live.Stop();

    // The tab's button takes the desk back to the status page.
    ASSERT_TRUE(desk.Click(Middle(display->GetTab(4))));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0; })) << "page " << dashboard->GetPage();
    EXPECT_FALSE(network->IsVisible());
}

std::string Cells(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t row)
{
    std::string text;
    for (std::int32_t column = 0; column < 9; ++column)
        text += (column ? "|" : "") + CellOf(item, grid, column, row);
    return text;
}

void WatchTheMidi()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    // The desk's MIDI manager reads our loopback layer in place of the
    // computer's ports, and starts with its first MIDI slot on the port
    // "Pads In", as an operator left it in the options.
    auto loopback = std::make_shared<CMidiLoopback>();
    loopback->AddPort("Pads In", true, false);
    CApp2::SetSlotOverrides(
        [loopback](EPartSlot slot, CEngine& engine) {
            return slot == EPartSlot::MidiManager ? MakeMidiManagerSlot(engine, *loopback) : CPartSlot{};
        },
        nullptr);
    std::ofstream(desktest::DataFolder() / "options.xml")
        << "<?xml version=\"1.0\" ?>\n<quorvix>\n  <options>\n    <midi>\n"
           "      <device index=\"0\" input=\"Pads In\" />\n    </midi>\n  </options>\n</quorvix>\n";
    DeskRun desk;
    // F9, F3: the serial monitor on its MIDI item.
    CViewMonitorSerial* serial = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage(desk, "CViewMonitorSerial", "F3", 31, serial));
    CProxyStagorin* hub = desk.hub;
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = desk.main->GetDisplay();
    EXPECT_TRUE(serial->GetButton(CViewMonitorSerial::kMidi)->IsOn());
    CViewMonitorMidi* midi = serial->GetMidi();
    ASSERT_NE(midi, nullptr);
    CPrxMidiManager* manager = hub->GetMidiManager();
    ASSERT_TRUE(desk.RunUntil([&] {
        return manager->GetDeviceCount() > 0 && manager->GetDevice(0)->GetInput() == "Pads In" &&
               loopback->IsOpen("Pads In");
    })) << "the desk did not open the loopback port";

    // Note On, channel 0, note 60, velocity 100, as PortMidi delivers it.
    loopback->Feed("Pads In", {0x00643C90u});
    CAreaGrid* in = midi->GetInputGrid();
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return in->GetRowCount() == 1; })) << in->GetRowCount();
    EXPECT_EQ(CellOf(midi, in, 1, 0), "1");
    EXPECT_EQ(CellOf(midi, in, 2, 0), "Note On - Index 60");
    EXPECT_EQ(CellOf(midi, in, 3, 0), "100");

    // F5 asks the engine to empty its logs; the rows follow.
    ASSERT_TRUE(Xdo("key F5"));
    EXPECT_TRUE(desk.RunUntil([&] { return in->GetRowCount() == 0; }));
    EXPECT_EQ(dashboard->GetPage(), 31);
    ASSERT_TRUE(desk.Click(Middle(display->GetTab(4))));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0; })) << "page " << dashboard->GetPage();
    CApp2::SetSlotOverrides(nullptr, nullptr);
}

// Starts the simulator in a network namespace of the controllers' own,
// holding the address, joined to the desk's by a veth pair (the desk's end
// 10.77.0.1/16), so the desk reaches the controller as over a real network
// and the simulator's ports never meet the desk's. The namespace is made
// on a thread of its own, where the simulator opens its sockets and starts
// its thread, which keep the namespace for as long as they live; the desk's
// threads stay where they are.
bool StartInTheControllersNetwork(CControllerSimulator& simulator, const std::string& address, std::string& error)
{
    std::promise<pid_t> entered;
    std::future<pid_t> enteredFuture = entered.get_future();
    std::promise<bool> joined;
    std::future<bool> joinedFuture = joined.get_future();
    bool started = false;
    std::thread side([&] {
        if (::unshare(CLONE_NEWNET) != 0 || !RunCommand("ip link set lo up")) {
            error = "no network namespace for the controllers";
            entered.set_value(0);
            return;
        }
        entered.set_value(::gettid());
        if (!joinedFuture.get())
            return;
        if (!RunCommand("ip addr add " + address + "/16 dev vctl && ip link set vctl up")) {
            error = "the controllers' end of the link did not come up";
            return;
        }
        started = simulator.Start();
        if (!started)
            error = simulator.GetError();
    });
    const pid_t thread = enteredFuture.get();
    const bool linked = thread != 0 && RunCommand("ip link add vdesk type veth peer name vctl netns " +
                                                  std::to_string(thread) +
                                                  " && ip addr add 10.77.0.1/16 dev vdesk && ip link set vdesk up");
    if (thread != 0 && !linked)
        error = "the desk's end of the link did not come up";
    joined.set_value(linked);
    side.join();
    return started;
}

void WatchTheControllers()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kSerialShow));
    // A Pindle2 at 10.77.1.4, which the desk asks for as a suspect, in the
    // controllers' network joined to the desk's.
    std::ofstream(desktest::DataFolder() / "suspects.txt") << "10.77.1.4\n";
    CControllerSimulator simulator;
    simulator.ListenForBroadcasts("10.77.255.255");
    simulator.Add(vessarig::Controller("Pindle2", 9, "10.77.1.4"));
    std::string error;
    ASSERT_TRUE(StartInTheControllersNetwork(simulator, "10.77.1.4", error)) << error;
    // The controller's address is not one of the desk's own.
    ASSERT_FALSE(RunCommand("ip -o addr show | grep -q '10.77.1.4/'"));
    ASSERT_TRUE(RunCommand("ip -o addr show dev vdesk | grep -q '10.77.0.1/16'"));
    DeskRun desk;
    // F9, F2: the GPIO monitor, with the Pindle2's inputs and outputs.
    CViewMonitorGpioMain* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMonitorPage(desk, "CViewMonitorGpioMain", "F2", 30, page));
    CProxyStagorin* hub = desk.hub;
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = desk.main->GetDisplay();
    CViewMonitorGpio* gpio = page->GetGpio();
    ASSERT_NE(gpio, nullptr);
    EXPECT_EQ(display->GetTab(1)->GetText(), "GPIO");
    CAreaGrid* in = gpio->GetInputGrid();
    CAreaGrid* out = gpio->GetOutputGrid();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return in->GetRowCount() == 1 && CellOf(gpio, in, 0, 0) == "10.77.1.4"; }, 30.0))
        << hub->GetVessaManager()->GetCount() << " controllers, " << in->GetRowCount() << " rows";
    EXPECT_EQ(Cells(gpio, in, 0), "10.77.1.4|Off|Off|Off|Off|Off|Off|Off|Off");
    ASSERT_EQ(out->GetRowCount(), 1u);
    EXPECT_EQ(CellOf(gpio, out, 0, 0), "10.77.1.4");

    // Input 2 switched on at the controller: its cell turns green "On".
    simulator.SetInputValue(0, 1, 1);
    ASSERT_TRUE(desk.RunUntil([&] { return CellOf(gpio, in, 2, 0) == "On"; })) << Cells(gpio, in, 0);
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    gpio->GetCellText(in, 2, 0, text, colour, highlighted, icons);
    EXPECT_EQ(colour, CColourRgba(0, 255, 0, 255));
    EXPECT_EQ(Cells(gpio, in, 0), "10.77.1.4|Off|On|Off|Off|Off|Off|Off|Off");
    // "Inputs" off: the outputs alone; on again: both.
    ASSERT_TRUE(desk.Click(Middle(page->GetButton(CViewMonitor::kInputs))));
    ASSERT_TRUE(desk.RunUntil([&] { return gpio->GetInputGrid() == nullptr; }));
    EXPECT_NE(gpio->GetOutputGrid(), nullptr);
    ASSERT_TRUE(desk.Click(Middle(page->GetButton(CViewMonitor::kInputs))));
    ASSERT_TRUE(desk.RunUntil([&] { return gpio->GetInputGrid() != nullptr; }));
    EXPECT_EQ(CellOf(gpio, gpio->GetInputGrid(), 2, 0), "On");
    simulator.SetInputValue(0, 1, 0);
    EXPECT_TRUE(desk.RunUntil([&] { return CellOf(gpio, gpio->GetInputGrid(), 2, 0) == "Off"; }));

    // F3 and "RS-232": a line the Pindle2's serial port receives shows with
    // its address; then F2 back to the GPIO monitor.
    CViewMonitorSerial* serial = WindowOf<CViewMonitorSerial>(display, "CViewMonitorSerial");
    ASSERT_NE(serial, nullptr);
    ASSERT_TRUE(Xdo("key F3"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 31 && serial->IsVisible(); }));
    ASSERT_TRUE(desk.Click(Middle(serial->GetButton(CViewMonitorSerial::kRs232))));
    ASSERT_TRUE(desk.RunUntil([&] { return serial->GetRs232() != nullptr; }));
    CViewMonitorRs232* rs232 = serial->GetRs232();
    ASSERT_TRUE(simulator.PushSerialInput(0, "HELLO DESK\r\n"));
    ASSERT_TRUE(desk.RunUntil([&] { return rs232->GetInputGrid()->GetRowCount() == 1; }));
    EXPECT_EQ(CellOf(rs232, rs232->GetInputGrid(), 0, 0), "10.77.1.4");
    EXPECT_EQ(CellOf(rs232, rs232->GetInputGrid(), 1, 0), "HELLO DESK");

    // A line the desk sends: "SAY" on the desk's UDP port fires the show's
    // action, whose Serial task sends "HELLO PINDLE" through the Pindle2's
    // port. The controller receives it, and the output list shows it with
    // the controller's address.
    CAreaGrid* sent = rs232->GetOutputGrid();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(rs232->GetOutputCaption()->GetCaption(), "RS-232 MONITOR (OUT)");
    EXPECT_EQ(sent->GetRowCount(), 0u);
    CPrxUdpManager* udpManager = hub->GetUdpManager();
    udpManager->AskPort();
    ASSERT_TRUE(desk.RunUntil([&] { return udpManager->GetPort() != 0; }));
    const std::string udpPort = std::to_string(udpManager->GetPort());
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        RunCommand("printf 'SAY' | nc -u -w1 127.0.0.1 " + udpPort + " 2>&1");
        shown = desk.RunUntil([&] { return sent->GetRowCount() > 0; }, 1.0);
    }
    ASSERT_TRUE(shown) << "port " << udpPort;
    EXPECT_EQ(CellOf(rs232, sent, 0, 0), "10.77.1.4");
    EXPECT_EQ(CellOf(rs232, sent, 1, 0), "HELLO PINDLE");
    EXPECT_TRUE(sent->IsVisible());
    EXPECT_TRUE(desk.RunUntil([&] { return !simulator.GetOutputs(0).serialSent.empty(); }));
    EXPECT_TRUE(vessarig::SentAgainAndAgain(simulator.GetOutputs(0).serialSent, "HELLO PINDLE\r\n"))
        << simulator.GetOutputs(0).serialSent;
    // The received line stays in its own list.
    EXPECT_EQ(rs232->GetInputGrid()->GetRowCount(), 1u);

    // F5 empties both lists shown.
    ASSERT_TRUE(Xdo("key F5"));
    EXPECT_TRUE(desk.RunUntil(
        [&] { return rs232->GetInputGrid()->GetRowCount() == 0 && rs232->GetOutputGrid()->GetRowCount() == 0; }));
    EXPECT_EQ(dashboard->GetPage(), 31);
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 30 && page->IsVisible(); }));

    // F5 keeps the page; the tab's button takes the desk back.
    ASSERT_TRUE(Xdo("key F5"));
    desk.Frames(0.3);
    EXPECT_EQ(dashboard->GetPage(), 30);
    ASSERT_TRUE(desk.Click(Middle(display->GetTab(4))));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0; })) << "page " << dashboard->GetPage();
    EXPECT_FALSE(page->IsVisible());
    simulator.Stop();
}

TEST(MonitorDeskXvfb, TheNetworkMonitorShowsOscUdpAndArtNetFromOutside)
{
    DriveTheDeskUnderXvfb(kChildFlag, "monitor-desk-xvfb-", "1280x800x24", "MonitorDeskXvfb.TheNetworkMonitor*", true,
                          WatchTheNetwork);
}

TEST(MonitorDeskXvfb, TheSerialMonitorShowsANoteFromTheLoopbackMidiLayer)
{
    DriveTheDeskUnderXvfb(kChildFlag, "monitor-desk-xvfb-", "1280x800x24", "MonitorDeskXvfb.TheSerialMonitor*", true,
                          WatchTheMidi);
}

TEST(MonitorDeskXvfb, TheGpioMonitorShowsAControllersInputs)
{
    DriveTheDeskUnderXvfb(kChildFlag, "monitor-desk-xvfb-", "1280x800x24", "MonitorDeskXvfb.TheGpioMonitor*", true,
                          WatchTheControllers);
}

TEST(MonitorDeskXvfb, TheOutputMonitorShowsWhatGoesOnTheWire)
{
    DriveTheDeskUnderXvfb(kChildFlag, "monitor-desk-xvfb-", "1280x800x24", "MonitorDeskXvfb.TheOutputMonitor*", true,
                          WatchTheOutput);
}

} // namespace
