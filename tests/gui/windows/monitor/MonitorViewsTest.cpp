// The network and serial monitor pages over the program's mirrors fed by
// hand: the button column and its modes, the lists each item shows and
// clears (the engine's clear command checked where the engine empties the
// lists), the caption bars, the Art-Net item's choosers, and texts from
// outside drawn as valid UTF-8 of at most 256 bytes.
#include "MonitorRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverseItem.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"
#include "gui/windows/monitor/ViewMonitorArtNet.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "gui/windows/monitor/ViewMonitorRs232.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "gui/windows/monitor/ViewMonitorUdp.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/network/PrxArtNetManager.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/midi/MidiEvent.h"
#include "utils/net/UdpMessage.h"
#include "utils/text/Utf8Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace monitor_test;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001u;

// Each helper packs one report into a macro and hands it to the rig as if the engine had sent it;
// the tests then read the result back through the grids' cells. In these helpers command 47 lands
// in an input list and 48 in an output list.
class MonitorViewsTest : public ::testing::Test
{
protected:
    // An OSC message as the engine's OSC part reports it.
    void Osc(std::int32_t command, const std::string& address, const CArgument& argument, std::uint16_t port = 9000)
    {
        CMacro macro(EObjectType::OscManager, command);
        // Seconds since midnight: 3600 + 120 + 5 = 3725, which the TIME column must show as
        // "01:02:05".
        macro.SetIndex0(3600 + 2 * 60 + 5);
        macro.SetIndex1(std::int32_t(kLoopback));
        macro.SetIndex2(port);
        macro.SetIndex3(command == 47 ? 0 : 1);
        macro.SetValue(argument);
        macro.SetValue2(CArgument::CArgumentOfString(address));
        rig.FromEngine(macro);
    }

    void Udp(std::int32_t command, const std::string& text)
    {
        CIpAddress endpoint;
        endpoint.SetHostOrder(kLoopback);
        endpoint.SetPort(40000);
        CMacro macro(EObjectType::UdpManager, command);
        macro.SetValue(CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(), endpoint, text)));
        rig.FromEngine(macro);
    }

    void Midi(std::int32_t command, std::int32_t channel, std::uint8_t index, std::uint8_t value)
    {
        CMacro macro(EObjectType::MidiManager, command);
        // The 9 is the MIDI status for a note on, which the message column spells out as "Note
        // On". The channel counts from 0 here, while the page shows it counted from 1.
        macro.SetValue(CArgument::CArgumentOfMidiMessage(CMidiEvent(value, CMidiKey(9, channel, index), CTime())));
        rig.FromEngine(macro);
    }

    // One controller at the address, as the engine's controller list
    // reports it, and a serial line it received (or sent).
    void Controller(const char* address, std::uint16_t port)
    {
        // The count goes in before the address, so that the list holds a controller 0 by the time
        // the answer for index 0 arrives.
        CMacro count = proxytest::MakeMacro(EObjectType::VessaManager, ECommand::GetCount);
        count.SetValue(CArgument::CArgumentOfUnsigned(1));
        rig.FromEngine(count);
        CIpAddress ip;
        ip.Parse(address);
        ip.SetPort(port);
        CMacro answer = proxytest::MakeMacro(EObjectType::Vessa, ECommand::ccGetIp, 0);
        answer.SetValue(CArgument::CArgumentOfIpAddress(ip));
        rig.FromEngine(answer);
    }
    void Serial(std::int32_t command, const std::string& line)
    {
        // Index 0 is the controller that Controller() announces, so a test that wants an address
        // beside the line calls that helper first.
        CMacro macro = proxytest::MakeMacro(EObjectType::Vessa, command, 0);
        macro.SetValue(CArgument::CArgumentOfString(line));
        rig.FromEngine(macro);
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own hub, mirrors
    // and root area, and no rows carry over from the test before.
    MonitorRig rig;
};

TEST_F(MonitorViewsTest, TheButtonColumnWidensWithThePage)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    struct Case
    {
        std::int32_t width;
        std::int32_t column;
    };
    // The widths sit on both sides of each step: up to 800 the column is 40 wide, from 801 to 1100
    // it is 60, and from 1101 it is 100. At 801 the buttons start at x = 741 and the item gets the
    // 741 pixels to their left.
    for (const Case& c : {Case{800, 40}, Case{801, 60}, Case{1100, 60}, Case{1101, 100}}) {
        view->SetRect(CRect(0, 0, c.width, 450));
        EXPECT_EQ(view->GetButton(0)->GetWidth(), c.column) << c.width;
        EXPECT_EQ(view->GetButton(0)->GetX(), c.width - c.column) << c.width;
        EXPECT_EQ(view->GetItem()->GetRect(), CRect(0, 0, c.width - c.column, 450)) << c.width;
    }
    // Nine buttons from top to bottom, 1 pixel apart, the last taking the rest.
    EXPECT_EQ(view->GetButton(0)->GetRect().GetHeight(), 450 / 9 - 1);
    // The last button has no gap under it, so its lower edge must meet the page's height exactly,
    // whatever the division by nine leaves over.
    EXPECT_EQ(view->GetButton(8)->GetY() + view->GetButton(8)->GetHeight(), 450);
    // Captions and the buttons that have a role.
    const std::vector<std::string> captions = {"OSC", "UDP", "Art-Net", "", "", "Inputs", "Outputs", "", "Clear"};
    // An empty caption marks a position without a role on this page. Such a button must be
    // disabled and hidden as well, so that it can be neither pressed nor seen; here these are 3, 4
    // and 7.
    for (int index = 0; index < 9; ++index) {
        EXPECT_EQ(view->GetButton(index)->GetText(), captions[std::size_t(index)]) << index;
        EXPECT_EQ(view->GetButton(index)->IsEnabled(), !captions[std::size_t(index)].empty()) << index;
        EXPECT_EQ(view->GetButton(index)->IsVisible(), !captions[std::size_t(index)].empty()) << index;
    }
    // The serial page shares the button column but has two modes only, so position 2, which is
    // Art-Net on the network page, must be hidden here.
    auto* serial = rig.Make<CViewMonitorSerial>();
    EXPECT_EQ(serial->GetButton(0)->GetText(), "MIDI");
    EXPECT_TRUE(serial->GetButton(0)->IsOn());
    EXPECT_EQ(serial->GetButton(1)->GetText(), "RS-232");
    EXPECT_TRUE(serial->GetButton(1)->IsEnabled());
    EXPECT_TRUE(serial->GetButton(1)->IsVisible());
    EXPECT_FALSE(serial->GetButton(2)->IsVisible());
}

TEST_F(MonitorViewsTest, ModesSwitchItemsAndOneListAlwaysStaysShown)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    CViewMonitorOsc* osc = view->GetOsc();
    ASSERT_NE(osc, nullptr);
    // The page opens in OSC mode with both lists shown. GetItem gives whichever item is current,
    // while the typed getters give null for a mode that is not shown.
    EXPECT_EQ(view->GetItem(), osc);
    EXPECT_TRUE(view->GetButton(0)->IsOn());
    ASSERT_NE(osc->GetInputGrid(), nullptr);
    ASSERT_NE(osc->GetOutputGrid(), nullptr);

    // "Outputs" off, then "Inputs" off: "Outputs" comes back.
    ClickButton(view->GetButton(CViewMonitor::kOutputs));
    EXPECT_FALSE(view->GetButton(CViewMonitor::kOutputs)->IsOn());
    // Switching a list off takes its grid away instead of hiding it, so the getter gives null. A
    // grid pointer fetched before such a click must be fetched again afterwards.
    EXPECT_EQ(osc->GetOutputGrid(), nullptr);
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    EXPECT_FALSE(view->GetButton(CViewMonitor::kInputs)->IsOn());
    // Only "Inputs" was clicked, so "Outputs" was switched on by the page itself. Without that
    // rule the item would be left with no list at all.
    EXPECT_TRUE(view->GetButton(CViewMonitor::kOutputs)->IsOn());
    EXPECT_EQ(osc->GetInputGrid(), nullptr);
    EXPECT_NE(osc->GetOutputGrid(), nullptr);

    // The shown mode again rebuilds nothing.
    ClickButton(view->GetButton(0));
    EXPECT_EQ(view->GetOsc(), osc);

    // Art-Net: no lists to toggle or clear.
    ClickButton(view->GetButton(2));
    // A mode change replaces the item, so the osc pointer from above is not used after this click.
    EXPECT_EQ(view->GetOsc(), nullptr);
    ASSERT_NE(view->GetArtNet(), nullptr);
    EXPECT_EQ(view->GetItem(), view->GetArtNet());
    EXPECT_TRUE(view->GetButton(2)->IsOn());
    EXPECT_FALSE(view->GetButton(0)->IsOn());
    for (int index : {CViewMonitor::kInputs, CViewMonitor::kOutputs, CViewMonitor::kClear})
        EXPECT_FALSE(view->GetButton(index)->IsEnabled()) << index;

    // UDP: enabled again, with the list the buttons select.
    ClickButton(view->GetButton(1));
    EXPECT_EQ(view->GetArtNet(), nullptr);
    CViewMonitorUdp* udp = view->GetUdp();
    ASSERT_NE(udp, nullptr);
    for (int index : {CViewMonitor::kInputs, CViewMonitor::kOutputs, CViewMonitor::kClear})
        EXPECT_TRUE(view->GetButton(index)->IsEnabled()) << index;
    // The choice of lists belongs to the page and not to the item: outputs only, set while OSC was
    // shown, outlives the visit to Art-Net and applies to the new UDP item.
    EXPECT_EQ(udp->GetInputGrid(), nullptr);
    EXPECT_NE(udp->GetOutputGrid(), nullptr);
}

TEST_F(MonitorViewsTest, CaptionBarsNarrowBelow800AndMirrorOnlySideBySide)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    ClickButton(view->GetButton(1));
    CViewMonitorUdp* udp = view->GetUdp();
    struct Case
    {
        std::int32_t viewWidth;
        std::int32_t caption;
    };
    // Items 799 and 800 wide (the view's button column is 60 then).
    for (const Case& c : {Case{859, 40}, Case{860, 50}}) {
        // 859 - 60 = 799 and 860 - 60 = 800, so the two cases differ by one pixel of item width
        // and fall on either side of the step from a 40-pixel caption bar to a 50-pixel one.
        view->SetRect(CRect(0, 0, c.viewWidth, 500));
        const std::int32_t w = udp->GetWidth();
        EXPECT_EQ(udp->GetInputCaption()->GetRect(), CRect(0, 0, c.caption, 500)) << w;
        // The two bars and two 4-pixel gaps come off first and the grids share the rest, rounded
        // down. At 799 that is (799 - 8 - 80) / 2 = 355, and the odd pixel stays between the
        // output grid and its bar; at 800 it is (800 - 8 - 100) / 2 = 346 with nothing over.
        const std::int32_t gridWidth = (w - 8 - 2 * c.caption) / 2;
        EXPECT_EQ(udp->GetInputGrid()->GetRect(), CRect(c.caption, 0, gridWidth, 500)) << w;
        EXPECT_EQ(udp->GetOutputGrid()->GetRect(), CRect(c.caption + gridWidth + 4, 0, gridWidth, 500)) << w;
        EXPECT_EQ(udp->GetOutputCaption()->GetRect(), CRect(w - 4 - c.caption, 0, c.caption, 500)) << w;
    }
    EXPECT_TRUE(udp->GetOutputCaption()->IsFlipped());
    EXPECT_EQ(udp->GetInputCaption()->GetCaption(), "UDP MONITOR (IN)");
    EXPECT_EQ(udp->GetOutputCaption()->GetCaption(), "UDP MONITOR (OUT)");
    // The output list alone: at the left edge, its bar facing the usual way.
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    EXPECT_FALSE(udp->GetOutputCaption()->IsFlipped());
    EXPECT_EQ(udp->GetOutputCaption()->GetX(), 0);
    // The page is still 860 wide and the item 800, so the single grid gets 800 - 8 - 50 = 742
    // pixels, starting right after its bar.
    EXPECT_EQ(udp->GetOutputGrid()->GetRect(), CRect(50, 0, udp->GetWidth() - 8 - 50, 500));
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    EXPECT_TRUE(udp->GetOutputCaption()->IsFlipped());

    // OSC stacks its lists and never mirrors.
    ClickButton(view->GetButton(0));
    CViewMonitorOsc* osc = view->GetOsc();
    EXPECT_FALSE(osc->GetOutputCaption()->IsFlipped());
    // The lists share the height with a 4-pixel gap between them: (500 - 4) / 2 = 248, so the
    // input list ends at 248 and the output list starts at 500 - 248 = 252.
    const std::int32_t half = (500 - 4) / 2;
    EXPECT_EQ(osc->GetInputCaption()->GetRect(), CRect(4, 0, 50, half));
    EXPECT_EQ(osc->GetOutputCaption()->GetRect(), CRect(4, 500 - half, 50, half));
    EXPECT_EQ(osc->GetInputGrid()->GetRect(), CRect(54, 0, osc->GetWidth() - 58, half));
    // The first four columns take 600 pixels together and the argument column gets what is left.
    // The item is 800 wide here, so the grid has 742 and the argument column 142.
    EXPECT_EQ(osc->GetInputGrid()->GetColumnWidth(4), osc->GetInputGrid()->GetWidth() - 600);
    // A narrow page leaves the argument column empty, never negative.
    view->SetRect(CRect(0, 0, 500, 200));
    EXPECT_EQ(osc->GetInputGrid()->GetColumnWidth(4), 0);
    view->SetRect(CRect(0, 0, 20, 5));
    // The page is now narrower than its own 40-pixel button column, so a plain subtraction would
    // give the item a width of -20. The layout has to stop at zero.
    EXPECT_GE(osc->GetInputGrid()->GetWidth(), 0);
}

TEST_F(MonitorViewsTest, OscRowsNewestFirstAndClearEmptiesOnlyTheShownList)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    CViewMonitorOsc* osc = view->GetOsc();
    CAreaGrid* in = osc->GetInputGrid();
    struct Case
    {
        CArgument argument;
        std::string kind;
        std::string text;
    };
    const std::vector<Case> cases = {{CArgument::CArgumentOfFloat(0.5f), "Float", "0.5"},
                                     {CArgument::CArgumentOfString("go"), "String", "go"},
                                     {CArgument::CArgumentOfBool(true), "Bool", "1"}};
    for (const Case& c : cases) {
        Osc(47, "/test", c.argument);
        EXPECT_EQ(in->GetRowCount(), 1u);
        EXPECT_EQ(Cell(osc, in, 0, 0), "01:02:05");
        EXPECT_EQ(Cell(osc, in, 1, 0), "127.0.0.1:9000");
        EXPECT_EQ(Cell(osc, in, 2, 0), "/test");
        EXPECT_EQ(Cell(osc, in, 3, 0), ArgumentKindName(c.argument.GetKind()));
        EXPECT_EQ(Cell(osc, in, 4, 0), c.argument.ToText());
        // Emptying the mirror after each case keeps the row count at 1 and makes row 0 the case's
        // own message the next time round. It also shows that the grid follows the mirror's list.
        rig.hub.GetOscManager()->ClearReceived();
    }
    EXPECT_EQ(Header(osc, in, 0), "TIME");
    EXPECT_EQ(Header(osc, in, 1), "IP");
    EXPECT_EQ(Header(osc, in, 2), "URI");
    EXPECT_EQ(Header(osc, in, 3), "TYPE");
    EXPECT_EQ(Header(osc, in, 4), "ARG");
    EXPECT_EQ(osc->GetInputCaption()->GetCaption(), "OSC MONITOR (IN)");

    // The 21st message pushes the oldest out; the newest is on top.
    for (int n = 1; n <= 21; ++n)
        Osc(47, "/n/" + std::to_string(n), CArgument::CArgumentOfFloat(float(n)));
    // The different port tells the sent row from the received ones, which all carry 9000.
    Osc(48, "/sent", CArgument::CArgumentOfFloat(1.0f), 8000);
    EXPECT_EQ(in->GetRowCount(), 20u);
    EXPECT_EQ(Cell(osc, in, 2, 0), "/n/21");
    // With 20 rows kept, row r holds message 21 - r, so the last row is 21 - 19 = 2 and "/n/1" is
    // the one that was dropped.
    EXPECT_EQ(Cell(osc, in, 2, 19), "/n/2");
    EXPECT_EQ(osc->GetOutputGrid()->GetRowCount(), 1u);
    EXPECT_EQ(Cell(osc, osc->GetOutputGrid(), 1, 0), "127.0.0.1:8000");

    // Only the output list shown: "Clear" empties it alone, locally.
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    ClickButton(view->GetButton(CViewMonitor::kClear));
    EXPECT_EQ(rig.hub.GetOscManager()->GetSentCount(), 0u);
    EXPECT_EQ(rig.hub.GetOscManager()->GetReceivedCount(), 20u);
    EXPECT_EQ(osc->GetOutputGrid()->GetRowCount(), 0u);
    // The OSC history is emptied in the mirror, so no request may go to the engine. The UDP and
    // MIDI items differ here: their "Clear" posts one.
    EXPECT_TRUE(rig.Posted().empty());
    // F5 does the same with both lists shown.
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    bool handled = false;
    view->OnKeyDown(SDLK_F5, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(rig.hub.GetOscManager()->GetReceivedCount(), 0u);
    // The input grid is fetched again because the one behind "in" went away when the inputs were
    // switched off.
    EXPECT_EQ(osc->GetInputGrid()->GetRowCount(), 0u);
    // The flag is set back by hand, since it still holds true from F5 and would hide whether F4
    // was taken.
    handled = false;
    view->OnKeyDown(SDLK_F4, handled);
    EXPECT_FALSE(handled);
}

TEST_F(MonitorViewsTest, UdpRowsAndClearAsksTheEngineForBothLists)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    ClickButton(view->GetButton(1));
    CViewMonitorUdp* udp = view->GetUdp();
    Udp(47, "GO");
    Udp(47, std::string(40, 'x'));
    Udp(48, "SENT");
    CAreaGrid* in = udp->GetInputGrid();
    ASSERT_EQ(in->GetRowCount(), 2u);
    // Forty characters went in and 31 come out, so a long UDP text is cut before it reaches the
    // cell. It stands in row 0 because it arrived after "GO".
    EXPECT_EQ(Cell(udp, in, 2, 0), std::string(31, 'x'));
    EXPECT_EQ(Cell(udp, in, 2, 1), "GO");
    EXPECT_EQ(Cell(udp, in, 1, 1), "127.0.0.1:40000");
    EXPECT_EQ(Cell(udp, udp->GetOutputGrid(), 2, 0), "SENT");
    EXPECT_EQ(Header(udp, in, 1), "SENDER");
    EXPECT_EQ(Header(udp, udp->GetOutputGrid(), 1), "RECEIVER");
    EXPECT_EQ(Header(udp, in, 2), "INCOMING MESSAGE");
    // The first two columns take 200 pixels together, and the message column gets the rest.
    EXPECT_EQ(in->GetColumnWidth(2), in->GetWidth() - 200);

    // With only the outputs shown, "Clear" still asks for both lists: one
    // macro, no undo step.
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    // The count is taken just before the click, so that the comparison below covers the clear
    // request and nothing earlier.
    const std::size_t undo = rig.hub.GetUndoCount();
    ClickButton(view->GetButton(CViewMonitor::kClear));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"158/356"});
    EXPECT_EQ(rig.hub.GetUndoCount(), undo);
    // The engine's answer: both counts 0.
    for (std::int32_t command : {2, 3}) {
        // No engine runs behind the rig, so the test plays the answer itself. The lists become
        // empty through these counts; the click has only posted the request.
        CMacro count(EObjectType::UdpManager, command);
        count.SetValue(CArgument::CArgumentOfUnsigned(0));
        rig.FromEngine(count);
    }
    EXPECT_EQ(udp->GetOutputGrid()->GetRowCount(), 0u);
    EXPECT_EQ(rig.hub.GetUdpManager()->GetCountInput(), 0u);
}

TEST_F(MonitorViewsTest, MidiRowsShowChannelsFromOneAndClearAsksTheEngine)
{
    auto* view = rig.Make<CViewMonitorSerial>();
    CViewMonitorMidi* midi = view->GetMidi();
    ASSERT_NE(midi, nullptr);
    Midi(47, 0, 60, 100);
    Midi(47, -1, 7, 5);
    Midi(48, 15, 1, 127);
    CAreaGrid* in = midi->GetInputGrid();
    ASSERT_EQ(in->GetRowCount(), 2u);
    // The column shows the channel plus one: 0 becomes "1", 15 becomes "16", and -1 becomes "0".
    // Row 1 is the first message sent, because the newest stands on top.
    EXPECT_EQ(Cell(midi, in, 1, 1), "1");
    EXPECT_EQ(Cell(midi, in, 2, 1), "Note On - Index 60");
    EXPECT_EQ(Cell(midi, in, 3, 1), "100");
    EXPECT_EQ(Cell(midi, in, 1, 0), "0");
    EXPECT_EQ(Cell(midi, midi->GetOutputGrid(), 1, 0), "16");
    EXPECT_EQ(Header(midi, in, 2), "INCOMING MESSAGE");
    EXPECT_EQ(Header(midi, midi->GetOutputGrid(), 2), "OUTGOING MESSAGE");
    EXPECT_EQ(midi->GetInputCaption()->GetCaption(), "MIDI MONITOR (IN)");
    // Every title whole; the value column takes what the others leave.
    std::int32_t others = 0;
    for (std::uint32_t column = 0; column < 4; ++column) {
        EXPECT_GE(in->GetColumnWidth(column), grid_columns::TitleWidth(*in, Header(midi, in, std::int32_t(column))))
            << column;
        // Only the first three columns are summed; the fourth is checked against what they leave
        // after the scrollbar and 2 more pixels.
        others += column < 3 ? in->GetColumnWidth(column) : 0;
    }
    EXPECT_EQ(in->GetColumnWidth(3), in->GetWidth() - in->GetScrollbarWidth() - 2 - others);

    ClickButton(view->GetButton(CViewMonitor::kInputs));
    ClickButton(view->GetButton(CViewMonitor::kClear));
    // As with UDP, hiding the inputs does not narrow the request: the one line posted is the same
    // kind of clear.
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{"67/356"});
}

TEST_F(MonitorViewsTest, Rs232RowsNewestFirstAndClearEmptiesOnlyTheShownList)
{
    auto* view = rig.Make<CViewMonitorSerial>();
    ClickButton(view->GetButton(CViewMonitorSerial::kRs232));
    EXPECT_EQ(view->GetMidi(), nullptr);
    CViewMonitorRs232* rs232 = view->GetRs232();
    ASSERT_NE(rs232, nullptr);
    EXPECT_EQ(view->GetItem(), rs232);
    EXPECT_TRUE(view->GetButton(CViewMonitorSerial::kRs232)->IsOn());
    EXPECT_FALSE(view->GetButton(CViewMonitorSerial::kMidi)->IsOn());
    // The shown mode again rebuilds nothing.
    ClickButton(view->GetButton(CViewMonitorSerial::kRs232));
    EXPECT_EQ(view->GetRs232(), rs232);

    Controller("127.0.0.5", 16946);
    for (int i = 0; i < 21; ++i)
        Serial(ECommand::ccSerialReceived, "line " + std::to_string(i));
    Serial(ECommand::ccSerialSent, "PING");
    CAreaGrid* in = rs232->GetInputGrid();
    CAreaGrid* out = rs232->GetOutputGrid();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    // The 21st line pushed the oldest out; the newest is on top.
    ASSERT_EQ(in->GetRowCount(), 20u);
    EXPECT_EQ(Cell(rs232, in, 1, 0), "line 20");
    EXPECT_EQ(Cell(rs232, in, 1, 19), "line 1");
    EXPECT_EQ(Cell(rs232, in, 0, 0), "127.0.0.5");
    ASSERT_EQ(out->GetRowCount(), 1u);
    EXPECT_EQ(Cell(rs232, out, 1, 0), "PING");
    EXPECT_EQ(Header(rs232, in, 0), "DEVICES");
    EXPECT_EQ(Header(rs232, out, 1), "STRING");
    EXPECT_EQ(rs232->GetInputCaption()->GetCaption(), "RS-232 MONITOR (IN)");
    EXPECT_EQ(rs232->GetOutputCaption()->GetCaption(), "RS-232 MONITOR (OUT)");
    EXPECT_EQ(in->GetColumnWidth(0), 100);
    EXPECT_EQ(in->GetColumnWidth(1), in->GetWidth() - 100);

    // Only the sent list shown: "Clear" empties it here and asks the engine
    // for nothing; the received history stays for when it is shown again.
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    EXPECT_EQ(rs232->GetInputGrid(), nullptr);
    // Takes away whatever was posted up to now, so that the check after the click sees only what
    // "Clear" itself posts.
    rig.Posted();
    ClickButton(view->GetButton(CViewMonitor::kClear));
    EXPECT_TRUE(rig.Posted().empty());
    EXPECT_EQ(rs232->GetOutputGrid()->GetRowCount(), 0u);
    EXPECT_EQ(rig.hub.GetVessaManager()->GetSerialSentCount(), 0u);
    EXPECT_EQ(rig.hub.GetVessaManager()->GetSerialReceivedCount(), 20u);
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    ASSERT_NE(rs232->GetInputGrid(), nullptr);
    // This is a new grid, and its 20 rows come from the history the mirror kept while the list was
    // hidden.
    EXPECT_EQ(rs232->GetInputGrid()->GetRowCount(), 20u);

    // A line arriving while shown is counted at once; a line from the wire
    // is drawn as valid UTF-8 of at most 256 bytes.
    Serial(ECommand::ccSerialSent, "\xFF" + std::string(300, 'r'));
    EXPECT_EQ(rs232->GetOutputGrid()->GetRowCount(), 1u);
    // The byte FF is not valid UTF-8 and turns into the three bytes of U+FFFD, which count towards
    // the limit: 3 + 253 = 256, so 47 of the 300 letters are cut off.
    EXPECT_EQ(Cell(rs232, rs232->GetOutputGrid(), 1, 0), "\xEF\xBF\xBD" + std::string(253, 'r'));

    // Back to MIDI: the serial item goes.
    ClickButton(view->GetButton(CViewMonitorSerial::kMidi));
    EXPECT_EQ(view->GetRs232(), nullptr);
    ASSERT_NE(view->GetMidi(), nullptr);
    EXPECT_EQ(view->GetItem(), view->GetMidi());
}

TEST_F(MonitorViewsTest, TextsFromOutsideAreValidUtf8OfAtMost256Bytes)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    const std::string e = "\xC3\xA9";
    // In the second case the stray FF and the unfinished C3 are each replaced on their own. In the
    // last two the two-byte letter decides: 255 + 2 = 257 is over the limit, so the letter goes
    // whole, while 254 + 2 = 256 just fits and only the "b" is lost.
    const std::vector<Case> cases = {
        {"/plain", "/plain"},
        {"/bad\xFF\xC3", "/bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string(300, 'a'), std::string(256, 'a')},
        // A two-byte letter across the 256th byte is left out whole.
        {std::string(255, 'a') + e + "b", std::string(255, 'a')},
        {std::string(254, 'a') + e + "b", std::string(254, 'a') + e},
    };
    for (const Case& c : cases) {
        const std::string shown = CViewMonitorItem::ShownText(c.text);
        EXPECT_EQ(shown, c.shown) << c.text.size();
        // ValidUtf8 leaves a text that is already valid as it is, so equality here means that the
        // cut did not split a letter.
        EXPECT_EQ(ValidUtf8(shown), shown);
        EXPECT_LE(shown.size(), 256u);
    }
    auto* view = rig.Make<CViewMonitorNetwork>();
    // The address becomes "/a", three replacement bytes and 251 letters, 256 bytes in all. The
    // argument's bad byte stands after 500 letters, beyond the cut, so no replacement shows in it.
    Osc(47, "/a\xFE" + std::string(400, 'z'), CArgument::CArgumentOfString(std::string(500, 'q') + "\xC0"));
    CViewMonitorOsc* osc = view->GetOsc();
    const std::string uri = Cell(osc, osc->GetInputGrid(), 2, 0);
    const std::string arg = Cell(osc, osc->GetInputGrid(), 4, 0);
    EXPECT_EQ(uri.substr(0, 5), "/a\xEF\xBF\xBD");
    EXPECT_EQ(uri.size(), 256u);
    EXPECT_EQ(arg, std::string(256, 'q'));
}

TEST_F(MonitorViewsTest, TheArtNetItemMonitorsThePortItsChoosersGive)
{
    auto* view = rig.Make<CViewMonitorNetwork>();
    ClickButton(view->GetButton(2));
    CViewMonitorArtNet* item = view->GetArtNet();
    ASSERT_NE(item, nullptr);
    CGroupMonitorArtNetChannels* channels = item->GetChannels();
    CPrxArtNetManager& artNet = *rig.hub.GetArtNetManager();
    EXPECT_EQ(channels->GetTitle(), "Sub.Uni 0.0");
    EXPECT_EQ(item->GetUniverseChooser()->GetTitle(), "Universes");
    EXPECT_EQ(item->GetSubnetChooser()->GetTitle(), "Subnets");
    EXPECT_TRUE(item->GetUniverseChooser()->GetItem(0)->IsSelected());
    // The choosers stand in the 100-pixel column, one above the other.
    EXPECT_EQ(channels->GetRect(), CRect(0, 0, item->GetWidth() - 100, item->GetHeight()));
    EXPECT_EQ(item->GetUniverseChooser()->GetRect(), CRect(item->GetWidth() - 100, 0, 100, item->GetHeight() / 2));

    bool handled = false;
    item->GetUniverseChooser()->GetItem(2)->OnPointerDown(CPoint(1, 1), 1, handled);
    item->GetSubnetChooser()->GetItem(1)->OnPointerDown(CPoint(1, 1), 1, handled);
    // The two choices combine into one port number, with 16 universes to a subnet: 1 * 16 + 2 =
    // 18. The title takes the same number apart again as subnet, then universe.
    EXPECT_EQ(artNet.GetSelectedUniverse(), 18);
    EXPECT_EQ(channels->GetTitle(), "Sub.Uni 1.2");
    EXPECT_TRUE(item->GetSubnetChooser()->GetItem(1)->IsSelected());
    EXPECT_FALSE(item->GetSubnetChooser()->GetItem(0)->IsSelected());

    const auto receive = [&](std::int32_t port, std::uint8_t first) {
        CQuorvixImage image = CQuorvixImage::CQuorvixImageOfSize(128, 1);
        // Each pixel carries four channels, lowest byte first, so 128 pixels make 512 levels. With
        // first = 90 the first pixel gives the channels 90, 91, 0 and 0.
        image.SetPixelXY(0, 0, CColourRgba::CColourRgbaOfValue(first | (std::uint32_t(first + 1) << 8)));
        CMacro macro(EObjectType::ArtNetManager, 47);
        macro.SetIndex0(port);
        macro.SetIndex1(std::int32_t(kLoopback));
        macro.SetIndex2(1);
        macro.SetValue(CArgument::CArgumentOfImage(image));
        macro.SetValue2(CArgument::CArgumentOfTime(CTime()));
        rig.FromEngine(macro);
    };
    // Another port changes nothing here.
    receive(17, 90);
    // Port 17 is subnet 1, universe 1, next to the chosen one. A frame is played before the check,
    // so a level that was merely waiting for the next frame would show up too.
    rig.Frame();
    EXPECT_EQ(channels->GetRecord(0).level, 0);
    receive(18, 90);
    // The group's own records change as soon as the report arrives, before any frame. The cells
    // copy them only in Tick, which is why the cell still reads 0 just below.
    EXPECT_EQ(channels->GetRecord(0).level, 90);
    EXPECT_EQ(channels->GetRecord(1).level, 91);
    EXPECT_EQ(channels->GetRecord(2).level, 0);
    // The cells take the levels at the next frame, lit.
    EXPECT_EQ(channels->GetCell(0)->GetRecord().level, 0);
    rig.Frame();
    EXPECT_EQ(channels->GetCell(0)->GetRecord().level, 90);
    EXPECT_EQ(channels->GetCell(0)->GetRecord().highlight, 252);
    // Channel 2 was reported with level 0, the level it already had, so its cell stays unlit while
    // channel 0 lights up.
    EXPECT_EQ(channels->GetCell(2)->GetRecord().highlight, 0);
    EXPECT_EQ(channels->GetRecord(0).source, 18);

    // Choosing the chosen value again does nothing.
    artNet.SetSelectedUniverse(5);
    item->GetSubnetChooser()->GetItem(1)->OnPointerDown(CPoint(1, 1), 1, handled);
    EXPECT_EQ(artNet.GetSelectedUniverse(), 5);
    EXPECT_EQ(channels->GetTitle(), "Sub.Uni 0.5");
}

} // namespace
