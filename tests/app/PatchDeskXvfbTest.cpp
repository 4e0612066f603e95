// Patching from the desk's screen on a real X server, as an operator does
// it: from an empty show with one universe, four dimmers added through the
// personality dialog, the universe sent out over Art-Net and sACN through
// its dialogs, the dimmers re-addressed in the patch view, brought up from
// the command line and put back with Ctrl+Z. Every step is typed or clicked
// with xdotool; the engine's answers are read through the hub and the levels
// on the wire as tshark's own dissectors decode the packets on lo. The run
// lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/ViewPatch.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_PATCH_DESK_UNDER_XVFB";

// One universe, nothing patched, no output.
const std::string kShow = desktest::ShowText("<universe label=\"Stage\" />\n", "");

// The levels of DMX channels as tshark prints the packets of one universe
// (its field, then the UDP payload), the data starting at the given byte of
// the payload.
class Wire
{
public:
    // The channels read: past every channel the test looks at.
    static constexpr std::size_t kChannels = 110;

    Wire(std::string universe, std::size_t dataOffset) : m_universe(std::move(universe)), m_offset(dataOffset) {}

    bool Start(const std::string& captureFilter, const std::string& options, const std::string& universeField)
    {
        return live.Start(captureFilter, options, {universeField, "udp.payload", "ip.dst"});
    }

    // Reads what arrived; true when the newest packet carries the levels.
    bool Shows(const std::map<int, int>& expected)
    {
        for (const std::string& line : live.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            if (fields.size() < 3 || fields[0] != m_universe || fields[1].size() < 2 * (m_offset + kChannels))
                continue;
            newest.clear();
            for (std::size_t channel = 0; channel < kChannels; ++channel)
                newest.push_back(std::stoi(fields[1].substr(2 * (m_offset + channel), 2), nullptr, 16));
            destination = fields[2];
        }
        if (newest.empty())
            return false;
        for (const auto& [channel, level] : expected)
            if (std::size_t(channel) > newest.size() || newest[std::size_t(channel - 1)] != level)
                return false;
        return true;
    }

    // The levels asked about, as read last.
    std::string Text(const std::map<int, int>& expected) const
    {
        if (newest.empty())
            return "no packet of universe " + m_universe + "\n" + live.Log();
        std::string text = "to " + destination + ":";
        for (const auto& entry : expected)
            text += " " + std::to_string(entry.first) + "=" + std::to_string(newest[std::size_t(entry.first - 1)]);
        return text;
    }

    nettest::LiveFields live;
    std::vector<int> newest;
    std::string destination;

private:
    std::string m_universe;
    std::size_t m_offset;
};

// The levels of the channels the dimmers move between: the level on the
// four from the first given, 0 on the others.
std::map<int, int> DimmersAt(int first, int level)
{
    std::map<int, int> levels;
    for (int channel : {1, 2, 3, 4, 100, 101, 102, 103})
        levels[channel] = channel >= first && channel < first + 4 ? level : 0;
    return levels;
}

using desktest::DeskRun;

std::string Addresses(CPrxFixtureManager* fixtures)
{
    std::string text;
    for (int i = 0; i < fixtures->GetCount(false); ++i) {
        const CFixtureAddress address = fixtures->GetFixture(i, false)->GetAddress();
        text += std::to_string(address.GetUniverse() + 1) + ":" + std::to_string(address.GetStartChannel()) + " ";
    }
    return text;
}

// Whether the fixtures are four on universe 1 starting at the channels.
bool FourAt(CPrxFixtureManager* fixtures, const std::vector<int>& channels)
{
    if (fixtures->GetCount(false) != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const CFixtureAddress address = fixtures->GetFixture(i, false)->GetAddress();
        if (address.GetUniverse() != 0 || address.GetStartChannel() != channels[std::size_t(i)])
            return false;
    }
    return true;
}

void PatchOutputAndUndo()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxUniverseManager* universes = hub->GetUniverseManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    // The show is in when its universe's label is.
    ASSERT_TRUE(desk.RunUntil([&] {
        return universes->GetCount() > 0 && universes->GetUniverse(0)->GetLabel() == "Stage" && line->GetCount() > 1 &&
               line->GetLine(0) == "> ";
    })) << universes->GetCount() << " universes, newest line \"" << line->GetLine(0) << "\"";
    ASSERT_EQ(universes->GetCount(), 1u);
    ASSERT_EQ(fixtures->GetCount(false), 0);
    CAreaDisplay* display = main->GetDisplay();
    auto* patch = WindowOf<CViewPatch>(display, "CViewPatch");
    auto* universeWindow = WindowOf<CWindowUniverse>(display, "CWindowUniverse");
    ASSERT_TRUE(patch && universeWindow);

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto at = [&](const CPoint& point) { return desk.At(point); };
    const auto click = [&](const CPoint& point) { return desk.Click(point); };

    // F11 shows the patch view; Insert opens the personality dialog to add.
    ASSERT_TRUE(Xdo("key F11"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23 && patch->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(Xdo("key Insert"));
    ASSERT_TRUE(desk.RunUntil([&] { return patch->GetAddDialog() != nullptr; }));
    CDialogPersonality* add = patch->GetAddDialog();

    // "gen" picks the manufacturer; its models show once it has loaded.
    ASSERT_TRUE(Xdo("type --delay 80 gen"));
    ASSERT_TRUE(desk.RunUntil([&] {
        CPrxPersManufacturer* picked = add->PickedManufacturer();
        return picked && picked->GetLabel() == "Generic" && picked->GetState() == 1 &&
               add->GetCellText(1, 0, 0) != "Loading...";
    })) << "picked " << (add->PickedManufacturer() ? add->PickedManufacturer()->GetLabel() : "nothing");
    CPrxPersManufacturer* generic = add->PickedManufacturer();
    std::int32_t dimmerRow = -1;
    std::string listed;
    EXPECT_TRUE(desk.RunUntil([&] {
        listed.clear();
        for (std::uint32_t i = 0; i < generic->GetCountModel(); ++i) {
            listed += "\"" + add->GetCellText(1, 0, std::int32_t(i)) + "\" ";
            if (add->GetCellText(1, 0, std::int32_t(i)) == "Dimmer")
                dimmerRow = std::int32_t(i);
        }
        return dimmerRow >= 0;
    })) << listed;
    ASSERT_GE(dimmerRow, 0);
    ASSERT_TRUE(add->GetModelList()->IsRowVisible(dimmerRow));
    ASSERT_TRUE(click(CellMiddle(add->GetModelList(), 0, dimmerRow)));
    ASSERT_TRUE(desk.RunUntil([&] { return add->PickedModel() && add->PickedModel()->GetLabel() == "Dimmer"; }));
    CPrxPersModel* dimmer = add->PickedModel();
    std::int32_t modeRow = -1;
    EXPECT_TRUE(desk.RunUntil([&] {
        for (std::uint32_t i = 0; i < add->GetModeList()->GetRowCount(); ++i)
            if (add->GetCellText(2, 0, std::int32_t(i)) == "1 channel")
                modeRow = std::int32_t(i);
        return modeRow >= 0;
    })) << dimmer->GetCountMode() << " modes";
    ASSERT_GE(modeRow, 0);
    ASSERT_TRUE(add->GetModeList()->IsRowVisible(modeRow));
    ASSERT_TRUE(click(CellMiddle(add->GetModeList(), 0, modeRow)));
    ASSERT_TRUE(desk.RunUntil([&] { return add->PickedMode() && add->GetConfirmButton()->IsEnabled(); }));
    EXPECT_EQ(add->PickedMode()->GetLabel(), "1 channel");
    ASSERT_TRUE(Xdo("key --delay 80 plus plus plus"));
    ASSERT_TRUE(desk.RunUntil([&] { return add->GetCount() == 4; })) << add->GetCount() << " line \"" << line->GetLine(0) << "\"";
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return FourAt(fixtures, {1, 2, 3, 4}); })) << Addresses(fixtures);
    EXPECT_EQ(patch->GetAddDialog(), nullptr);
    // Each takes one channel.
    EXPECT_TRUE(desk.RunUntil([&] {
        for (int i = 0; i < fixtures->GetCount(false); ++i) {
            const CPrxFixturePersonality* personality = fixtures->GetFixture(i, false)->PeekPersonality();
            if (!personality || personality->GetChannelCount() != 1)
                return false;
        }
        return fixtures->GetCount(false) == 4;
    }));

    // F1 shows the universes. Art-Net: a double click on the cell, the
    // destination emptied by holding Backspace, output switched on and this
    // machine typed.
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 22 && universeWindow->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CAreaGrid* universeTable = universeWindow->GetTable();
    ASSERT_TRUE(desk.RunUntil([&] { return universeTable->GetRowCount() == 1; }));
    ASSERT_TRUE(Xdo(at(CellMiddle(universeTable, 4, 0)) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetArtNetDialog() != nullptr; }));
    CDialogArtNet* artNet = universeWindow->GetArtNetDialog();
    ASSERT_FALSE(artNet->GetDestinationField()->GetText().empty());
    EXPECT_FALSE(artNet->GetEnabled());
    ASSERT_TRUE(Xdo("keydown BackSpace"));
    const bool emptied = desk.RunUntil([&] { return artNet->GetDestinationField()->GetText().empty(); }, 4.0);
    ASSERT_TRUE(Xdo("keyup BackSpace"));
    ASSERT_TRUE(emptied) << "Backspace held: \"" << artNet->GetDestinationField()->GetText() << "\"";
    desk.Frames(0.2);
    // The field takes typing only while output is on.
    ASSERT_TRUE(click(Middle(artNet->GetEnabledBox())));
    ASSERT_TRUE(desk.RunUntil([&] { return artNet->GetEnabled(); }));
    ASSERT_TRUE(Xdo("type --delay 60 127.0.0.1"));
    ASSERT_TRUE(desk.RunUntil([&] { return artNet->GetDestinationField()->GetText() == "127.0.0.1"; }))
        << artNet->GetDestinationField()->GetText();
    EXPECT_TRUE(artNet->GetOkButton()->IsEnabled());
    ASSERT_TRUE(Xdo("key Return"));
    CPrxUniverse* universe = universes->GetUniverse(0);
    EXPECT_TRUE(desk.RunUntil([&] {
        return universe->GetArtNetEnabled() && universe->GetArtNetDestination().Equals(CIpAddress::Loopback());
    })) << universe->GetArtNetText();
    EXPECT_EQ(universeWindow->GetArtNetDialog(), nullptr);

    // sACN: the cell, "Change", "Enabled" and universe 7.
    ASSERT_TRUE(click(CellMiddle(universeTable, 5, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetChangeButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(universeWindow->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetSAcnDialog() != nullptr; }));
    CDialogSAcn* sacn = universeWindow->GetSAcnDialog();
    ASSERT_TRUE(click(Middle(sacn->GetEnabledBox())));
    ASSERT_TRUE(desk.RunUntil([&] { return sacn->GetEnabled(); }));
    ASSERT_TRUE(Xdo("key 7"));
    ASSERT_TRUE(desk.RunUntil([&] { return sacn->GetUniverse() == 7; })) << sacn->GetUniverse();
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return universe->GetSacnEnabled() && universe->GetSacnUniverse() == 7; }))
        << universe->GetSacnText();
    EXPECT_EQ(universeWindow->GetSAcnDialog(), nullptr);

    // The wire from here on: Art-Net universe 0, sACN universe 7 on its group.
    Wire artNetWire("0", 18);
    Wire sacnWire("7", 126);
    ASSERT_TRUE(artNetWire.Start("udp port 6454", "-Y artnet.output", "artnet.output.universe"));
    ASSERT_TRUE(sacnWire.Start("udp port 5568", "-o acn.dmx_enable:TRUE --enable-heuristic acn -Y acn.dmx.universe",
                               "acn.dmx.universe"));
    const auto wireShows = [&](const std::map<int, int>& levels) {
        return desk.RunUntil([&] {
            const bool a = artNetWire.Shows(levels);
            const bool s = sacnWire.Shows(levels);
            return a && s;
        });
    };
    const std::map<int, int> dark = DimmersAt(1, 0);
    EXPECT_TRUE(wireShows(dark)) << "Art-Net " << artNetWire.Text(dark) << "\nsACN " << sacnWire.Text(dark);
    EXPECT_EQ(sacnWire.destination, "239.255.0.7");
    EXPECT_EQ(artNetWire.destination, "127.0.0.1");

    // F2 back to the patch view: a click and a Shift-click select the four
    // rows; "Address" with 1 0 0 typed moves them to 100 to 103.
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23 && patch->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CAreaGridSmart<CPrxFixture>* table = patch->GetTable();
    ASSERT_TRUE(desk.RunUntil([&] { return table->GetRowCount() == 4; }));
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    ASSERT_TRUE(click(CellMiddle(table, 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 1; })) << selection->GetCount();
    ASSERT_TRUE(Xdo(at(CellMiddle(table, 0, 3)) + " keydown Shift_L click 1 keyup Shift_L"));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; })) << selection->GetCount();
    ASSERT_TRUE(desk.RunUntil([&] { return patch->GetAddressButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(patch->GetAddressButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return patch->GetAddressDialog() != nullptr; }));
    CDialogDmxAddress* address = patch->GetAddressDialog();
    ASSERT_TRUE(Xdo("key --delay 80 1 0 0"));
    ASSERT_TRUE(desk.RunUntil([&] { return address->GetAddress().GetStartChannel() == 100; }))
        << address->GetAddress().GetStartChannel();
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return FourAt(fixtures, {100, 101, 102, 103}); })) << Addresses(fixtures);

    // F1, so that the digits reach the command line and not the patch
    // view's universe buttons, then the dimmers at half.
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 22; })) << "page " << dashboard->GetPage();
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    const std::map<int, int> moved = DimmersAt(100, 127);
    EXPECT_TRUE(wireShows(moved)) << "Art-Net " << artNetWire.Text(moved) << "\nsACN " << sacnWire.Text(moved);

    // One Ctrl+Z per re-addressed fixture brings all four back.
    for (int undo = 0; undo < 4; ++undo) {
        ASSERT_TRUE(Xdo("key ctrl+z"));
        desk.Frames(0.2);
    }
    EXPECT_TRUE(desk.RunUntil([&] { return FourAt(fixtures, {1, 2, 3, 4}); })) << Addresses(fixtures);
    const std::map<int, int> back = DimmersAt(1, 127);
    EXPECT_TRUE(wireShows(back)) << "Art-Net " << artNetWire.Text(back) << "\nsACN " << sacnWire.Text(back);
    artNetWire.live.Stop();
    sacnWire.live.Stop();
}

TEST(PatchDeskXvfb, PatchesAddressesAndSendsFourDimmersFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "patch-desk-xvfb-", "1280x800x24", "PatchDeskXvfb.*", true, PatchOutputAndUndo);
}

} // namespace
