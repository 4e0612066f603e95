// A new operator's whole walk on a real X server, every step clicked or typed
// with xdotool at the places the desk's own areas report, and every level
// read on the wire as tshark decodes the Art-Net packets on lo. The desk
// starts on an empty data folder; universe 1's Art-Net goes to 127.0.0.1
// through the universe window; four RGBW pars, two spots and four dimmers
// are patched through the patch view's personality dialog (pan and tilt at
// centre, dimmers at 0); fixtures are selected by clicks, by a group and by
// "1 thru 4 @ 50" typed as the first line; red comes from the colour
// dialog and the heads move on the position pad; three cues are recorded
// onto fader 1 (the record-method dialog appending the second and third),
// the programmer cleared, the fader raised and Go pressed three times, each
// fade timed on the wire against the cue's time, with the keyboard's Shift
// used between the Gos; a colour palette is recorded, applied, recorded
// into a fourth cue and edited, and the cue follows it; a circle moves pan
// and tilt; the master at half and the blackout touch intensity only; Power
// held closes the desk. A second run on the same folder finds everything
// back, sends no frame before its fixtures' levels, and plays.
// Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "gui/windows/operator/WindowGrid.h"
#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/ViewPatch.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_OPERATOR_WALK_UNDER_XVFB";
const char* const kScreen = "1920x1080x24";
const char* const kFilter = "OperatorWalkDeskXvfb.*";

// The rig in the order it is patched: what the walk adds and where each
// fixture's channels stand inside it.
constexpr int kPars = 4;
constexpr int kSpots = 2;
constexpr int kDimmers = 4;
constexpr int kFixtures = kPars + kSpots + kDimmers;
constexpr int kFirstSpot = kPars;
constexpr int kFirstDimmer = kPars + kSpots;
// RGBW "5 channel": dimmer, red, green, blue, white.
constexpr int kParDimmer = 0;
constexpr int kParRed = 1;
constexpr int kParGreen = 2;
constexpr int kParBlue = 3;
// Spot 300 "Standard": pan, pan fine, tilt, tilt fine, dimmer.
constexpr int kSpotPan = 0;
constexpr int kSpotTilt = 2;
constexpr int kSpotDimmer = 4;

// Every level of Art-Net universe 0 that tshark printed, with the time each
// packet was taken.
class Wire
{
public:
    struct SPacket
    {
        double time = 0.0;
        std::vector<int> levels;
    };

    bool Start()
    {
        return live.Start("udp port 6454", "-Y artnet.output",
                          {"frame.time_epoch", "artnet.output.universe", "udp.payload"});
    }
    // Takes the packets that arrived; true when one of them passes the check.
    bool Seen(const std::function<bool(const std::vector<int>&)>& check)
    {
        bool seen = false;
        for (const std::string& line : live.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            if (fields.size() < 3 || fields[1] != "0" || fields[2].size() < 2 * (18 + 1))
                continue;
            SPacket packet;
            packet.time = std::stod(fields[0]);
            for (std::size_t at = 2 * 18; at + 2 <= fields[2].size(); at += 2)
                packet.levels.push_back(std::stoi(fields[2].substr(at, 2), nullptr, 16));
            packet.levels.resize(512, 0);
            packets.push_back(packet);
            if (check(packet.levels))
                seen = true;
        }
        return seen;
    }
    void Drain()
    {
        Seen([](const std::vector<int>&) { return false; });
    }
    // Channel n (from 1) of the newest packet; -1 before any.
    int At(int channel) const
    {
        return packets.empty() ? -1 : packets.back().levels[std::size_t(channel - 1)];
    }
    std::string Text(const std::vector<int>& channels) const
    {
        if (packets.empty())
            return "no packet\n" + live.Log();
        std::string text;
        for (int channel : channels)
            text += std::to_string(channel) + "=" + std::to_string(At(channel)) + " ";
        return text;
    }
    // The seconds a channel took from its last packet at the level it left
    // (from the packet given on) to its first packet at the level it went
    // to, and whether a level between the two was sent; -1 when it never
    // got there.
    double FadeSeconds(std::size_t from, int channel, int before, int after, bool& between) const
    {
        double left = -1.0;
        between = false;
        for (std::size_t i = from; i < packets.size(); ++i) {
            const int level = packets[i].levels[std::size_t(channel - 1)];
            if (level == before)
                left = packets[i].time;
            else if (level == after)
                return left < 0.0 ? -1.0 : packets[i].time - left;
            else if (left >= 0.0 && (level - before) * (after - level) > 0)
                between = true;
        }
        return -1.0;
    }

    nettest::LiveFields live;
    std::vector<SPacket> packets;
};

// The channels of the patched rig, from the addresses the desk gave.
struct SRig
{
    std::vector<int> first;
    int Par(int par, int offset) const { return first[std::size_t(par)] + offset; }
    int Spot(int spot, int offset) const { return first[std::size_t(kFirstSpot + spot)] + offset; }
    int Dimmer(int dimmer) const { return first[std::size_t(kFirstDimmer + dimmer)]; }

    // Reads the rig from the patch; false while it is not as patched.
    bool Read(CPrxFixtureManager* fixtures)
    {
        if (fixtures->GetCount(false) != kFixtures)
            return false;
        first.clear();
        for (int i = 0; i < kFixtures; ++i) {
            const CFixtureAddress address = fixtures->GetFixture(i, false)->GetAddress();
            if (address.GetUniverse() != 0 || address.GetStartChannel() < 1)
                return false;
            first.push_back(address.GetStartChannel());
        }
        return true;
    }
};

// The kind of model each place of the patch holds, by its channel count.
bool PatchedInOrder(CPrxFixtureManager* fixtures, std::string& text)
{
    text.clear();
    bool inOrder = fixtures->GetCount(false) == kFixtures;
    int last = 0;
    for (int i = 0; i < fixtures->GetCount(false); ++i) {
        CPrxFixture* fixture = fixtures->GetFixture(i, false);
        const CPrxFixturePersonality* personality = fixture->PeekPersonality();
        const int channels = personality ? int(personality->GetChannelCount()) : -1;
        const int start = fixture->GetAddress().GetStartChannel();
        text += fixture->GetLabel() + "@" + std::to_string(start) + "/" + std::to_string(channels) + " ";
        const int expected = i < kFirstSpot ? 5 : i < kFirstDimmer ? -2 : 1;
        if ((expected > 0 && channels != expected) || (expected < 0 && channels < 5) || start <= last)
            inOrder = false;
        last = start;
    }
    return inOrder;
}

// The two heads' pan and tilt, 16 bits each.
std::vector<int> PanTilt(const SRig& rig, const std::vector<int>& l)
{
    std::vector<int> levels;
    for (int spot = 0; spot < kSpots; ++spot)
        for (int offset : {kSpotPan, kSpotTilt}) {
            const std::size_t coarse = std::size_t(rig.Spot(spot, offset) - 1);
            levels.push_back(l[coarse] * 256 + l[coarse + 1]);
        }
    return levels;
}

// Pan or tilt at the centre of its travel.
bool Centred(int level)
{
    return std::abs(level - 32768) <= 1;
}

bool Lit(const CAreaButtonLed* button)
{
    return button->GetLedColour() == CAreaButtonLed::kLedOn;
}

// What both runs share: the desk, its areas and the wire.
class Walker
{
public:
    void Prepare()
    {
        ASSERT_NO_FATAL_FAILURE(desk.Prepare());
        hub = desk.hub;
        main = desk.main;
        fixtures = hub->GetFixtureManager();
        selection = hub->GetSelectionFixture();
        line = hub->GetCommandLine();
        display = main->GetDisplay();
        dashboard = hub->GetDashboardDisplay();
        view = WindowOf<CViewOperator>(display, "CViewOperator");
        ASSERT_NE(view, nullptr);
        buttons = main->GetMidSection()->GetProgrammerButtons();
        programmerView = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
        ASSERT_NE(programmerView, nullptr);
    }

    // A click at the point. xdotool's synchronous move waits for the
    // pointer to move, so a second click at the same point first steps
    // aside by a pixel.
    bool Press(const CPoint& point)
    {
        std::string words;
        if (point.GetX() == m_pointer.GetX() && point.GetY() == m_pointer.GetY())
            words = desk.At(CPoint(point.GetX() + 1, point.GetY())) + " ";
        m_pointer = point;
        return Xdo(words + desk.At(point) + " click 1");
    }
    // A press at one point, moved through the point halfway and let go at
    // the other.
    bool Drag(const CPoint& from, const CPoint& to)
    {
        if (from.GetX() == m_pointer.GetX() && from.GetY() == m_pointer.GetY() &&
            !Xdo(desk.At(CPoint(from.GetX() + 1, from.GetY()))))
            return false;
        m_pointer = to;
        return desk.Drag(from, to);
    }
    // A click, then frames for longer than a double click.
    void Click(const CPoint& point)
    {
        EXPECT_TRUE(Press(point));
        desk.Frames(0.5);
    }
    // A click at the fractions of an area, once the area has held its place
    // in the window for half a second: a page just shown may still be
    // laying out, and a point taken before then hits whatever comes there.
    void ClickIn(const CArea2* area, float fx, float fy)
    {
        using Clock = std::chrono::steady_clock;
        const auto placeOf = [area] {
            const CPoint origin = InWindow(area, 0, 0);
            return CRect(origin.GetX(), origin.GetY(), area->GetWidth(), area->GetHeight());
        };
        CRect held = placeOf();
        Clock::time_point since = Clock::now();
        EXPECT_TRUE(desk.RunUntil([&] {
            const CRect now = placeOf();
            if (!(now == held)) {
                held = now;
                since = Clock::now();
                return false;
            }
            return Clock::now() - since >= std::chrono::milliseconds(500);
        })) << "the area kept moving";
        Click(PointIn(area, fx, fy));
    }
    void ClickButton(int button)
    {
        ASSERT_NE(buttons->GetButton(button), nullptr) << button;
        Click(Middle(buttons->GetButton(button)));
    }
    // A line typed on the keyboard, shown, then Return. A key whose release
    // reaches a starved X server late repeats ("> 7777 thru 10"): the line
    // is then rubbed out and typed again, at most three times in all.
    bool TypeLine(const std::string& text)
    {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            if (attempt > 0) {
                const std::size_t typed = line->GetLine(0).size();
                if (!Xdo("key --delay 20 --repeat " + std::to_string(typed + 2) + " BackSpace") ||
                    !desk.RunUntil([&] { return line->GetLine(0) == "> "; }, 10.0))
                    break;
            }
            if (!Xdo("type --delay 50 '" + text + "'"))
                return false;
            const auto exact = [&] { return line->GetLine(0) == "> " + text; };
            // Past the text typed there is nothing more to wait for.
            const auto beyond = [&] { return line->GetLine(0).size() > text.size() + 2; };
            shown = desk.RunUntil([&] { return exact() || beyond(); }, 10.0) && exact();
            if (shown) {
                // A repeat that comes a little after the last key.
                desk.Frames(0.2);
                shown = exact();
            }
        }
        EXPECT_TRUE(shown) << "typed \"" << text << "\", the line reads \"" << line->GetLine(0) << "\", above it \""
                           << line->GetLine(1) << "\"";
        return Xdo("key Return") && shown;
    }
    bool WireSees(const std::function<bool(const std::vector<int>&)>& check, double seconds = 20.0)
    {
        return desk.RunUntil([&] { return wire.Seen(check); }, seconds);
    }
    std::set<CPrxFixtureSub*> Selected() const
    {
        std::set<CPrxFixtureSub*> items;
        for (std::uint32_t i = 0; i < selection->GetCount(); ++i)
            items.insert(selection->GetFixture(i));
        return items;
    }
    std::set<CPrxFixtureSub*> Fixtures(int from, int count) const
    {
        std::set<CPrxFixtureSub*> items;
        for (int i = from; i < from + count; ++i)
            items.insert(fixtures->GetFixture(i, false));
        return items;
    }
    CAreaPlaybackFader* Fader1() const { return main->GetBankFader()->GetFader(0); }
    CPrxDashboardPlayback* Playback1() const { return hub->GetDashboardFaderBank()->GetItem(0); }
    CPrxCuelist* Cuelist1() const
    {
        CPrxCueManager* cues = hub->GetCueManager();
        return cues->GetCount() > 0 ? cues->GetCuelist(0) : nullptr;
    }
    // Fader 1's cap dragged from one end of its travel to the other.
    bool RaiseFader1()
    {
        CAreaFader* control = Fader1()->GetFader();
        const CPoint origin = InWindow(control, control->GetWidth() / 2, 0);
        const std::int32_t cap = control->GetCapHeight() / 2;
        const std::int32_t y0 = origin.GetY() + control->CapY(0.0f) + cap;
        const std::int32_t y1 = origin.GetY() + control->CapY(1.0f) + cap;
        return Drag(CPoint(origin.GetX(), y0), CPoint(origin.GetX(), y1)) &&
               desk.RunUntil([&] { return Playback1()->GetLevel(0) > 0.99f; });
    }
    // A colour of the colour dialog's library "Standard", then Ok.
    void PickColour(CDialogProgrammerColour* colour, const std::string& name)
    {
        for (CAreaButtonSoft* tab : colour->GetTabs())
            if (tab->GetText() == "Standard")
                Click(Middle(tab));
        ASSERT_TRUE(desk.RunUntil([&] { return SwatchNamed(colour, name) != nullptr; })) << name;
        Click(Middle(SwatchNamed(colour, name)));
        ASSERT_TRUE(desk.RunUntil([&] { return colour->GetOkButton()->IsEnabled(); }));
        Click(Middle(colour->GetOkButton()));
    }
    // The programmer view's Clear: the selected fixtures' values go, and a
    // second press empties the programmer.
    bool ClearProgrammer()
    {
        CPrxProgrammer* programmer = hub->GetProgrammer();
        for (int press = 0; press < 2 && programmer->GetCount() > 0; ++press) {
            Click(Middle(programmerView->GetClearButton()));
            desk.RunUntil([&] { return programmer->GetCount() == 0; }, 2.0);
        }
        return programmer->GetCount() == 0;
    }
    // The programmer view's page of the attribute group.
    bool Page(std::int32_t group)
    {
        Click(Middle(programmerView->GetPageButton(group)));
        return desk.RunUntil([&] { return programmerView->GetCurrentGroup() == group; });
    }

    // The capture begins before the desk, so that it sees the desk's first packet.
    Wire wire;
    bool capturing = wire.Start();
    desktest::DeskRun desk;
    SRig rig;
    CProxyStagorin* hub = nullptr;
    CAreaMain* main = nullptr;
    CPrxFixtureManager* fixtures = nullptr;
    CPrxSelectionFixture* selection = nullptr;
    CPrxCommandLine* line = nullptr;
    CAreaDisplay* display = nullptr;
    CPrxDashboardDisplay* dashboard = nullptr;
    CViewOperator* view = nullptr;
    CAreaProgrammerButtons* buttons = nullptr;
    CAreaViewProgrammer* programmerView = nullptr;

private:
    CPoint m_pointer{-1, -1};
};

// Adds fixtures through the patch view's personality dialog: Insert, the
// manufacturer found by typing, the model and mode clicked, "+" for each
// further fixture, Return.
void AddThroughThePersonalityDialog(Walker& walk, CViewPatch* patch, const std::string& typed,
                                    const std::string& manufacturer, const std::string& model,
                                    const std::string& mode, int count)
{
    SCOPED_TRACE(model);
    desktest::DeskRun& desk = walk.desk;
    const int before = walk.fixtures->GetCount(false);
    ASSERT_TRUE(Xdo("key Insert"));
    ASSERT_TRUE(desk.RunUntil([&] { return patch->GetAddDialog() != nullptr; }));
    CDialogPersonality* add = patch->GetAddDialog();
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("type --delay 80 '" + typed + "'"));
    ASSERT_TRUE(desk.RunUntil([&] {
        CPrxPersManufacturer* picked = add->PickedManufacturer();
        return picked && picked->GetLabel() == manufacturer && picked->GetState() == 1 &&
               add->GetCellText(1, 0, 0) != "Loading...";
    })) << "picked " << (add->PickedManufacturer() ? add->PickedManufacturer()->GetLabel() : "nothing");
    CPrxPersManufacturer* picked = add->PickedManufacturer();
    std::int32_t modelRow = -1;
    ASSERT_TRUE(desk.RunUntil([&] {
        for (std::uint32_t i = 0; i < picked->GetCountModel(); ++i)
            if (add->GetCellText(1, 0, std::int32_t(i)) == model)
                modelRow = std::int32_t(i);
        return modelRow >= 0 && add->GetModelList()->IsRowVisible(modelRow);
    }));
    walk.Click(CellMiddle(add->GetModelList(), 0, modelRow));
    ASSERT_TRUE(desk.RunUntil([&] { return add->PickedModel() && add->PickedModel()->GetLabel() == model; }));
    std::int32_t modeRow = -1;
    ASSERT_TRUE(desk.RunUntil([&] {
        for (std::uint32_t i = 0; i < add->GetModeList()->GetRowCount(); ++i)
            if (add->GetCellText(2, 0, std::int32_t(i)) == mode)
                modeRow = std::int32_t(i);
        return modeRow >= 0 && add->GetModeList()->IsRowVisible(modeRow);
    }));
    walk.Click(CellMiddle(add->GetModeList(), 0, modeRow));
    ASSERT_TRUE(desk.RunUntil([&] { return add->PickedMode() && add->GetConfirmButton()->IsEnabled(); }));
    // One more fixture per "+", each seen before the next key.
    for (int more = 1; more < count; ++more) {
        ASSERT_TRUE(Xdo("key plus"));
        ASSERT_TRUE(desk.RunUntil([&] { return add->GetCount() >= std::uint32_t(more + 1); })) << add->GetCount();
    }
    ASSERT_TRUE(desk.RunUntil([&] { return add->GetCount() == std::uint32_t(count); })) << add->GetCount();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] {
        if (walk.fixtures->GetCount(false) != before + count)
            return false;
        for (int i = before; i < before + count; ++i)
            if (!walk.fixtures->GetFixture(i, false)->PeekPersonality())
                return false;
        return true;
    })) << walk.fixtures->GetCount(false) << " fixtures";
    EXPECT_EQ(patch->GetAddDialog(), nullptr);
}

// Go on fader 1 with the fade timed on the wire: the channel leaves the
// level before and reaches the level after in about the cue's fade time.
void GoAndTimeTheFade(Walker& walk, int channel, int before, int after, double seconds, std::int32_t cue)
{
    SCOPED_TRACE("cue " + std::to_string(cue + 1));
    walk.wire.Drain();
    const std::size_t mark = walk.wire.packets.size();
    ASSERT_TRUE(walk.Press(Middle(walk.Fader1()->GetGoButton())));
    EXPECT_TRUE(walk.desk.RunUntil([&] { return walk.Cuelist1() && walk.Cuelist1()->GetCurrentIndex() == cue; }))
        << "current cue " << (walk.Cuelist1() ? walk.Cuelist1()->GetCurrentIndex() : -9);
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) { return l[std::size_t(channel - 1)] == after; }))
        << "channel " << channel << ": " << walk.wire.Text({channel});
    // A little past the end, so that the packets after it are in.
    walk.desk.Frames(0.3);
    walk.wire.Drain();
    bool between = false;
    const double took = walk.wire.FadeSeconds(mark, channel, before, after, between);
    EXPECT_TRUE(between) << "channel " << channel << " faded through levels between " << before << " and " << after;
    EXPECT_GE(took, seconds * 0.8) << "channel " << channel << " faded from " << before << " to " << after;
    EXPECT_LE(took, seconds * 1.25 + 0.25) << "channel " << channel << " faded from " << before << " to " << after;
}

// The first run: from the empty folder to Power.
void WalkFromAnEmptyFolder()
{
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    Walker walk;
    ASSERT_TRUE(walk.capturing);
    ASSERT_NO_FATAL_FAILURE(walk.Prepare());
    desktest::DeskRun& desk = walk.desk;
    CProxyStagorin* hub = walk.hub;
    CAreaMain* main = walk.main;
    CPrxFixtureManager* fixtures = walk.fixtures;
    CPrxCommandLine* line = walk.line;
    CPrxDashboardDisplay* dashboard = walk.dashboard;
    CAreaDisplay* display = walk.display;
    CPrxUniverseManager* universes = hub->GetUniverseManager();
    Wire& wire = walk.wire;
    SRig& rig = walk.rig;

    // A new show: a universe, nothing patched, the greeting and a prompt.
    ASSERT_TRUE(desk.RunUntil([&] { return universes->GetCount() > 0 && line->GetCount() > 0; }))
        << universes->GetCount() << " universes";
    EXPECT_EQ(fixtures->GetCount(false), 0);
    EXPECT_TRUE(desk.RunUntil([&] { return universes->GetCount() == 2; }, 5.0))
        << "a new show has two universes: " << universes->GetCount();
    EXPECT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> "; }, 5.0))
        << "the greeting ends with a fresh prompt: \"" << line->GetLine(0) << "\"";
    auto* patch = WindowOf<CViewPatch>(display, "CViewPatch");
    auto* universeWindow = WindowOf<CWindowUniverse>(display, "CWindowUniverse");
    ASSERT_TRUE(patch && universeWindow);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // Patch, F1 Universe, the Art-Net cell, Change, Enabled, 127.0.0.1.
    ASSERT_TRUE(Xdo("key F11"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23; })) << "page " << dashboard->GetPage();
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 22 && universeWindow->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CPrxUniverse* universe = universes->GetUniverse(0);
    EXPECT_FALSE(universe->GetArtNetEnabled()) << "a new universe sends no Art-Net";
    CAreaGrid* universeTable = universeWindow->GetTable();
    ASSERT_TRUE(desk.RunUntil([&] { return universeTable->GetRowCount() >= 1; }));
    walk.Click(CellMiddle(universeTable, 4, 0));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetChangeButton()->IsEnabled(); }));
    walk.Click(Middle(universeWindow->GetChangeButton()));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetArtNetDialog() != nullptr; }));
    CDialogArtNet* artNet = universeWindow->GetArtNetDialog();
    walk.Click(Middle(artNet->GetEnabledBox()));
    ASSERT_TRUE(desk.RunUntil([&] { return artNet->GetEnabled(); }));
    ASSERT_TRUE(Xdo("keydown BackSpace"));
    const bool emptied = desk.RunUntil([&] { return artNet->GetDestinationField()->GetText().empty(); }, 4.0);
    ASSERT_TRUE(Xdo("keyup BackSpace"));
    ASSERT_TRUE(emptied) << "\"" << artNet->GetDestinationField()->GetText() << "\"";
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("type --delay 50 127.0.0.1"));
    ASSERT_TRUE(desk.RunUntil([&] { return artNet->GetDestinationField()->GetText() == "127.0.0.1"; }))
        << artNet->GetDestinationField()->GetText();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return universe->GetArtNetEnabled() && universe->GetArtNetDestination().Equals(CIpAddress::Loopback());
    })) << universe->GetArtNetText();
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>&) { return true; }); }))
        << "Art-Net reaches lo\n" << wire.live.Log();

    // F2, the patch view: 4 RGBW pars, 2 spots, 4 dimmers, each set in the
    // order added after the ones before.
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23 && patch->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_NO_FATAL_FAILURE(AddThroughThePersonalityDialog(walk, patch, "gen", "Generic", "RGBW", "5 channel", kPars));
    ASSERT_NO_FATAL_FAILURE(
        AddThroughThePersonalityDialog(walk, patch, "quil", "Quillon Lumen", "Spot 300", "Standard", kSpots));
    ASSERT_NO_FATAL_FAILURE(AddThroughThePersonalityDialog(walk, patch, "gen", "Generic", "Dimmer", "1 channel", kDimmers));
    std::string patched;
    EXPECT_TRUE(desk.RunUntil([&] { return PatchedInOrder(fixtures, patched); })) << patched;
    ASSERT_TRUE(rig.Read(fixtures)) << patched;

    // The defaults on the wire: pan and tilt at centre, every dimmer at 0.
    const auto defaults = [&](const std::vector<int>& l) {
        for (int level : PanTilt(rig, l))
            if (!Centred(level))
                return false;
        for (int par = 0; par < kPars; ++par)
            if (l[std::size_t(rig.Par(par, kParDimmer) - 1)] != 0)
                return false;
        for (int dimmer = 0; dimmer < kDimmers; ++dimmer)
            if (l[std::size_t(rig.Dimmer(dimmer) - 1)] != 0)
                return false;
        return l[std::size_t(rig.Spot(0, kSpotDimmer) - 1)] == 0 && l[std::size_t(rig.Spot(1, kSpotDimmer) - 1)] == 0;
    };
    EXPECT_TRUE(walk.WireSees(defaults)) << wire.Text({rig.Spot(0, kSpotPan), rig.Spot(0, kSpotTilt),
                                                       rig.Spot(1, kSpotPan), rig.Spot(1, kSpotTilt)});

    // F5, the start page. Clicks on the heads' blocks select them; Record
    // and the first group block make them group 1.
    ASSERT_TRUE(Xdo("key F5"));
    CViewOperator* view = walk.view;
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0 && view->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CViewFixture* fixtureView = view->GetFixtureView();
    const auto block = [&](int cell) { return static_cast<CBlockFixture*>(fixtureView->GetBlocks()[std::size_t(cell)]); };
    ASSERT_TRUE(desk.RunUntil([&] {
        for (int i = 0; i < kFixtures; ++i)
            if (!block(i)->IsActive() || block(i)->GetFixture() != fixtures->GetFixture(i, true))
                return false;
        return fixtureView->IsVisible();
    }));
    for (int spot = 0; spot < kSpots; ++spot)
        walk.ClickIn(block(kFirstSpot + spot), 0.5f, 0.08f);
    const std::set<CPrxFixtureSub*> spots = walk.Fixtures(kFirstSpot, kSpots);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected() == spots; })) << walk.Selected().size() << " selected";
    CWindowGroupManager* groupWindow = view->GetGroupWindow();
    if (!groupWindow->IsVisible()) {
        // The sub-page key of the group window shows it beside the fixtures.
        ASSERT_TRUE(Xdo("key F1"));
        ASSERT_TRUE(desk.RunUntil([&] { return groupWindow->IsVisible(); }));
    }
    CPrxGroupManager* groups = hub->GetGroupManager();
    walk.ClickButton(CBaseDashboardProgrammer::kRecord);
    walk.ClickIn(groupWindow->GetBlocks()[0], 0.5f, 0.1f);
    ASSERT_TRUE(desk.RunUntil([&] { return groups->GetCount() > 0 && groups->GetGroup(0)->GetCount() == kSpots; }))
        << groups->GetCount() << " groups";

    // An empty block clears the selection; "1 thru 4 @ 50", the first line
    // typed, selects the pars and brings them to half: 127 on the wire.
    walk.ClickIn(block(kFixtures + 2), 0.5f, 0.08f);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected().empty(); })) << walk.Selected().size() << " selected";
    ASSERT_TRUE(walk.TypeLine("1 thru 4 @ 50"));
    const std::set<CPrxFixtureSub*> pars = walk.Fixtures(0, kPars);
    EXPECT_TRUE(desk.RunUntil([&] { return walk.Selected() == pars; })) << walk.Selected().size() << " selected";
    const auto parsAt = [&](int dimmer) {
        return [&rig, dimmer](const std::vector<int>& l) {
            for (int par = 0; par < kPars; ++par)
                if (l[std::size_t(rig.Par(par, kParDimmer) - 1)] != dimmer)
                    return false;
            return true;
        };
    };
    EXPECT_TRUE(walk.WireSees(parsAt(127))) << wire.Text({rig.Par(0, 0), rig.Par(1, 0), rig.Par(2, 0), rig.Par(3, 0)});

    // Red from the colour dialog ("Pick" on the Colour Mix page): 255, 0, 0.
    ASSERT_TRUE(walk.Page(2));
    CAreaViewProgrammer* programmerView = walk.programmerView;
    CArea2* pick = programmerView->FindControl(2, Feature::ColourRgb, CAreaViewProgrammer::kPick);
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return pick->IsEnabled(); }));
    walk.Click(Middle(pick));
    ASSERT_TRUE(desk.RunUntil([&] { return programmerView->GetColourDialog() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(walk.PickColour(programmerView->GetColourDialog(), "Red"));
    const auto parsColour = [&](int red, int green, int blue) {
        return [&rig, red, green, blue](const std::vector<int>& l) {
            for (int par = 0; par < kPars; ++par)
                if (l[std::size_t(rig.Par(par, kParRed) - 1)] != red ||
                    l[std::size_t(rig.Par(par, kParGreen) - 1)] != green ||
                    l[std::size_t(rig.Par(par, kParBlue) - 1)] != blue)
                    return false;
            return true;
        };
    };
    EXPECT_TRUE(walk.WireSees(parsColour(255, 0, 0))) << wire.Text({rig.Par(0, 1), rig.Par(0, 2), rig.Par(0, 3)});

    // An empty block clears the selection, the group's block selects the
    // heads; a drag on the position pad moves them.
    CBlockFixture* const emptyBlock = block(kFixtures + 2);
    walk.ClickIn(emptyBlock, 0.5f, 0.08f);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected().empty(); }));
    walk.ClickIn(groupWindow->GetBlocks()[0], 0.5f, 0.1f);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected() == spots; })) << walk.Selected().size() << " selected";
    ASSERT_TRUE(walk.Page(1));
    CAreaAxis* pad = programmerView->GetPad();
    ASSERT_TRUE(desk.RunUntil([&] { return pad->IsEnabled(); }));
    {
        const CRect content = pad->GetContentRect();
        const CPoint centre =
            InWindow(pad, content.GetX() + content.GetWidth() / 2, content.GetY() + content.GetHeight() / 2);
        const CPoint corner =
            InWindow(pad, content.GetX() + content.GetWidth() / 4, content.GetY() + content.GetHeight() / 4);
        ASSERT_TRUE(walk.Drag(centre, corner));
    }
    std::vector<int> moved;
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) {
        moved = PanTilt(rig, l);
        for (int level : moved)
            if (Centred(level))
                return false;
        return moved[0] == moved[2] && moved[1] == moved[3];
    })) << "pan and tilt of both heads: " << testing::PrintToString(moved);
    // Where they come to rest: the same in packets half a second apart (a
    // starved desk may send the pointer's last move late).
    for (int look = 0; look < 20; ++look) {
        desk.Frames(0.5);
        wire.Drain();
        const std::vector<int> now = PanTilt(rig, wire.packets.back().levels);
        if (now == moved)
            break;
        moved = now;
    }

    // Record and go 1: cue 1 on fader 1.
    CAreaPlaybackFader* fader = walk.Fader1();
    ASSERT_NE(fader, nullptr);
    const CPoint go = Middle(fader->GetGoButton());
    walk.ClickButton(CBaseDashboardProgrammer::kRecord);
    walk.Click(go);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Cuelist1() && walk.Cuelist1()->GetCount() == 1; }))
        << hub->GetCueManager()->GetCount() << " cuelists";
    CPrxCuelist* cuelist = walk.Cuelist1();
    EXPECT_TRUE(desk.RunUntil([&] { return walk.Playback1()->GetLabel() == cuelist->GetLabel(); }))
        << "fader 1 holds \"" << walk.Playback1()->GetLabel() << "\"";

    // Records appended through the record-method dialog over the fixture view.
    ASSERT_TRUE(Xdo("key F5"));
    const auto recordAppended = [&](std::uint32_t count) {
        walk.ClickButton(CBaseDashboardProgrammer::kRecord);
        walk.Click(go);
        ASSERT_TRUE(desk.RunUntil([&] { return fixtureView->GetRecordDialog() != nullptr; }))
            << "no record-method dialog";
        auto* query = dynamic_cast<CDialogQuery*>(fixtureView->GetRecordDialog());
        ASSERT_NE(query, nullptr);
        ASSERT_TRUE(desk.RunUntil([&] { return query->GetCuelist() == cuelist && query->IsVisible(); }));
        walk.Click(Middle(query->GetAppendButton()));
        ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetCount() == count && !fixtureView->GetRecordDialog(); }))
            << cuelist->GetCount() << " cues";
    };
    // Cue 2: the pars at full. Cue 3: the dimmers at 80 as well.
    ASSERT_TRUE(walk.TypeLine("1 thru 4 @ 100"));
    EXPECT_TRUE(walk.WireSees(parsAt(255)));
    ASSERT_NO_FATAL_FAILURE(recordAppended(2));
    ASSERT_TRUE(walk.TypeLine("7 thru 10 @ 80"));
    const auto dimmersAt = [&](int level) {
        return [&rig, level](const std::vector<int>& l) {
            for (int dimmer = 0; dimmer < kDimmers; ++dimmer)
                if (l[std::size_t(rig.Dimmer(dimmer) - 1)] != level)
                    return false;
            return true;
        };
    };
    EXPECT_TRUE(walk.WireSees(dimmersAt(204))) << wire.Text({rig.Dimmer(0), rig.Dimmer(3)});
    ASSERT_NO_FATAL_FAILURE(recordAppended(3));
    for (std::uint32_t cue = 0; cue < 3; ++cue)
        EXPECT_EQ(cuelist->GetCue(cue)->GetFadeIn().ToStorageText(), "00-00-01-00") << "cue " << cue + 1;

    // Clear: the programmer empties and the rig goes back to its defaults.
    CPrxProgrammer* programmer = hub->GetProgrammer();
    ASSERT_TRUE(walk.ClearProgrammer()) << programmer->GetCount();
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) { return defaults(l) && parsColour(0, 0, 0)(l); }))
        << wire.Text({rig.Par(0, 0), rig.Par(0, 1), rig.Spot(0, kSpotPan)});

    // Fader 1 up, then Go three times, the keyboard's Shift pressed and let
    // go, and "@" typed and rubbed out, between them: each Go runs the next
    // cue, fading in its second.
    CAreaButtonLed* shift = walk.buttons->GetButton(CAreaProgrammerButtons::kShift);
    const auto useTheKeyboardShift = [&] {
        ASSERT_TRUE(Xdo("keydown Shift_L"));
        EXPECT_TRUE(desk.RunUntil([&] { return Lit(shift); })) << "Shift held lights the Shift lamp";
        ASSERT_TRUE(Xdo("keyup Shift_L"));
        ASSERT_TRUE(Xdo("type '@'"));
        EXPECT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> @"; })) << line->GetLine(0);
        ASSERT_TRUE(Xdo("key BackSpace"));
        EXPECT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> " && !Lit(shift); }))
            << "\"" << line->GetLine(0) << "\", Shift " << (Lit(shift) ? "lit" : "out");
        desk.Frames(0.3);
        EXPECT_FALSE(Lit(shift)) << "the keyboard's Shift does not latch";
    };
    ASSERT_TRUE(walk.RaiseFader1()) << walk.Playback1()->GetLevel(0);
    ASSERT_NO_FATAL_FAILURE(GoAndTimeTheFade(walk, rig.Par(0, kParDimmer), 0, 127, 1.0, 0));
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) { return parsColour(255, 0, 0)(l) && PanTilt(rig, l) == moved; }))
        << "cue 1: red, the heads where the pad put them " << wire.Text({rig.Par(0, 1), rig.Spot(0, kSpotPan)});
    ASSERT_NO_FATAL_FAILURE(useTheKeyboardShift());
    ASSERT_NO_FATAL_FAILURE(GoAndTimeTheFade(walk, rig.Par(0, kParDimmer), 127, 255, 1.0, 1));
    ASSERT_NO_FATAL_FAILURE(useTheKeyboardShift());
    ASSERT_NO_FATAL_FAILURE(GoAndTimeTheFade(walk, rig.Dimmer(0), 0, 204, 1.0, 2));

    // A colour palette: the pars blue from the colour dialog, Record and the
    // first palette block.
    CWindowGrid* paletteWindow = view->GetPaletteWindow();
    CPrxPaletteManager* palettes = hub->GetPaletteManager();
    auto* paletteBlock = static_cast<CBlockPalette*>(paletteWindow->GetBlocks()[0]);
    ASSERT_TRUE(desk.RunUntil([&] {
        return paletteWindow->IsVisible() && palettes->GetCount() > 0 && paletteBlock->GetPalette() == palettes->GetPalette(0);
    })) << "the palette window shows";
    CPrxPalette* palette = palettes->GetPalette(0);
    ASSERT_TRUE(walk.TypeLine("1 thru 4"));
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected() == pars; })) << walk.Selected().size() << " selected";
    ASSERT_TRUE(walk.Page(2));
    walk.Click(Middle(pick));
    ASSERT_TRUE(desk.RunUntil([&] { return programmerView->GetColourDialog() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(walk.PickColour(programmerView->GetColourDialog(), "Blue"));
    EXPECT_TRUE(walk.WireSees(parsColour(0, 0, 255)));
    walk.ClickButton(CBaseDashboardProgrammer::kRecord);
    walk.ClickIn(paletteBlock, 0.5f, 0.1f);
    const auto paletteHolds = [&](int r, int g, int b) {
        return desktest::PaletteHoldsColour(palette, kPars, r, g, b);
    };
    ASSERT_TRUE(desk.RunUntil([&] { return paletteHolds(0, 0, 255); })) << palette->GetStreamCount() << " streams";

    // Clear; the pars go back to the cue's red. The block applies the
    // palette to the selected pars: blue again.
    ASSERT_TRUE(walk.ClearProgrammer()) << programmer->GetCount();
    EXPECT_TRUE(walk.WireSees(parsColour(255, 0, 0))) << "the cue's red under the programmer";
    ASSERT_TRUE(walk.TypeLine("1 thru 4"));
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected() == pars; }));
    walk.ClickIn(paletteBlock, 0.5f, 0.1f);
    EXPECT_TRUE(walk.WireSees(parsColour(0, 0, 255))) << "the palette applied";

    // Recorded as cue 4, cleared, and Go: the cue plays the palette's blue.
    ASSERT_NO_FATAL_FAILURE(recordAppended(4));
    ASSERT_TRUE(walk.ClearProgrammer()) << programmer->GetCount();
    EXPECT_TRUE(walk.WireSees(parsColour(255, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(GoAndTimeTheFade(walk, rig.Par(0, kParBlue), 0, 255, 1.0, 3));

    // Edit and the palette's block: the palette window; the colour cells,
    // Change, "Green": the cue follows the palette on the wire.
    auto* editor = WindowOf<CWindowPalette>(display, "CWindowPalette");
    ASSERT_NE(editor, nullptr);
    walk.ClickButton(CBaseDashboardProgrammer::kEdit);
    walk.ClickIn(paletteBlock, 0.5f, 0.1f);
    ASSERT_TRUE(desk.RunUntil([&] {
        return editor->IsVisible() && editor->GetPalette() == palette && editor->GetGrid()->GetRowCount() == kPars;
    })) << "page " << dashboard->GetPage();
    CAreaGridAttribute* grid = editor->GetGrid();
    std::uint32_t column = 0;
    for (std::int32_t i = 0; i < palette->GetAttributeCount(); ++i)
        if (palette->GetAttribute(i) == Feature::ColourRgb)
            column = std::uint32_t(i + 1);
    ASSERT_GT(column, 0u);
    ASSERT_TRUE(walk.Drag(CellMiddle(grid, column, 0), CellMiddle(grid, column, kPars - 1)));
    ASSERT_TRUE(desk.RunUntil([&] { return grid->GetSelection() == CRect(std::int32_t(column), 0, 1, kPars); }));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetChangeButton()->IsEnabled(); }));
    walk.Click(Middle(editor->GetChangeButton()));
    ASSERT_TRUE(desk.RunUntil([&] { return dynamic_cast<CDialogProgrammerColour*>(editor->GetModalChild()); }));
    ASSERT_NO_FATAL_FAILURE(walk.PickColour(dynamic_cast<CDialogProgrammerColour*>(editor->GetModalChild()), "Green"));
    EXPECT_TRUE(desk.RunUntil([&] { return paletteHolds(0, 255, 0); }));
    EXPECT_TRUE(walk.WireSees(parsColour(0, 255, 0))) << "the cue follows its palette";
    walk.Click(Middle(editor->GetCloseButton()));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0 && view->IsVisible(); }))
        << "page " << dashboard->GetPage();

    // The group, then a circle from the Position page's effect dialog: pan
    // and tilt move from packet to packet.
    walk.ClickIn(emptyBlock, 0.5f, 0.08f);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected().empty(); }));
    walk.ClickIn(groupWindow->GetBlocks()[0], 0.5f, 0.1f);
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Selected() == spots; })) << walk.Selected().size() << " selected";
    ASSERT_TRUE(walk.Page(1));
    CArea2* shapeFx = programmerView->FindControl(1, Feature::Shape, CAreaViewProgrammer::kEffect);
    ASSERT_TRUE(desk.RunUntil([&] { return shapeFx->IsEnabled(); }));
    walk.Click(Middle(shapeFx));
    ASSERT_TRUE(desk.RunUntil([&] { return programmerView->GetShapeDialog() != nullptr; }));
    CDialogFx* effect = programmerView->GetShapeDialog();
    std::int32_t circleRow = -1;
    for (std::size_t row = 0; row < effect->GetShapes().size(); ++row)
        if (effect->GetShapes()[row] == 1)
            circleRow = static_cast<std::int32_t>(row);
    ASSERT_GE(circleRow, 0);
    walk.Click(CellMiddle(effect->GetGrid(), 0, circleRow));
    ASSERT_TRUE(desk.RunUntil([&] { return effect->GetValue().GetShape() == 1; }));
    // The size and the speed well up their faders, so that the circle shows.
    for (CAreaFaderSoft* fader : {effect->GetSizeFader(), effect->GetSpeedFader()}) {
        const bool across = fader->IsHorizontal();
        walk.Click(InWindow(fader, across ? fader->GetWidth() * 3 / 4 : fader->GetWidth() / 2,
                            across ? fader->GetHeight() / 2 : fader->GetHeight() / 4));
    }
    std::set<std::pair<int, int>> pans;
    EXPECT_TRUE(desk.RunUntil([&] {
        wire.Seen([&](const std::vector<int>& l) {
            const std::vector<int> levels = PanTilt(rig, l);
            pans.insert({levels[0], levels[1]});
            return false;
        });
        std::set<int> panLevels;
        std::set<int> tiltLevels;
        for (const auto& [p, t] : pans) {
            panLevels.insert(p);
            tiltLevels.insert(t);
        }
        return panLevels.size() >= 4 && tiltLevels.size() >= 4;
    })) << pans.size() << " pan and tilt pairs";
    walk.Click(Middle(effect->GetCloseButton()));
    EXPECT_TRUE(desk.RunUntil([&] { return programmerView->GetShapeDialog() == nullptr; }));
    ASSERT_TRUE(walk.ClearProgrammer()) << programmer->GetCount();
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) { return PanTilt(rig, l) == moved; }))
        << "the heads back where cue 4 holds them";

    // The master at half and the blackout: the intensity channels only.
    CAreaMaster* master = main->GetMaster();
    ASSERT_NE(master, nullptr);
    const auto lookAt = [&](int dimmerPar, int dimmer, int green) {
        return [&rig, &moved, dimmerPar, dimmer, green](const std::vector<int>& l) {
            for (int par = 0; par < kPars; ++par)
                if (l[std::size_t(rig.Par(par, kParDimmer) - 1)] != dimmerPar ||
                    l[std::size_t(rig.Par(par, kParGreen) - 1)] != green)
                    return false;
            for (int d = 0; d < kDimmers; ++d)
                if (l[std::size_t(rig.Dimmer(d) - 1)] != dimmer)
                    return false;
            return PanTilt(rig, l) == moved;
        };
    };
    const std::vector<int> watched = {rig.Par(0, kParDimmer), rig.Par(0, kParGreen), rig.Dimmer(0), rig.Spot(0, kSpotPan)};
    EXPECT_TRUE(walk.WireSees(lookAt(255, 204, 255))) << wire.Text(watched);
    CAreaFader* masterFader = master->GetFader();
    {
        const CPoint origin = PointIn(masterFader, 0.5f, 0.0f);
        const std::int32_t capMiddle = masterFader->GetCapHeight() / 2;
        ASSERT_TRUE(walk.Drag(CPoint(origin.GetX(), origin.GetY() + masterFader->CapY(1.0f) + capMiddle),
                              CPoint(origin.GetX(), origin.GetY() + masterFader->CapY(0.5f) + capMiddle)));
    }
    int half = -1;
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) {
        half = l[std::size_t(rig.Par(0, kParDimmer) - 1)];
        return half >= 112 && half <= 143 && lookAt(half, l[std::size_t(rig.Dimmer(0) - 1)], 255)(l) &&
               std::abs(l[std::size_t(rig.Dimmer(0) - 1)] - 102) <= 13;
    })) << "master at half: " << wire.Text(watched);
    const CPoint blackout = Middle(master->GetBlackoutButton());
    walk.Click(blackout);
    EXPECT_TRUE(walk.WireSees(lookAt(0, 0, 255))) << "blackout: " << wire.Text(watched);
    walk.Click(blackout);
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) {
        return l[std::size_t(rig.Par(0, kParDimmer) - 1)] == half && l[std::size_t(rig.Par(0, kParGreen) - 1)] == 255;
    })) << "blackout off: " << wire.Text(watched);
    {
        const CPoint origin = PointIn(masterFader, 0.5f, 0.0f);
        const std::int32_t capMiddle = masterFader->GetCapHeight() / 2;
        ASSERT_TRUE(walk.Drag(CPoint(origin.GetX(), origin.GetY() + masterFader->CapY(0.5f) + capMiddle),
                              CPoint(origin.GetX(), origin.GetY() + masterFader->CapY(1.0f) + capMiddle - 20)));
    }
    EXPECT_TRUE(walk.WireSees(lookAt(255, 204, 255))) << "master at full: " << wire.Text(watched);

    // Power held: the desk closes (and saves) after its four seconds.
    CAreaButtonLed* power = main->GetEditStrip()->GetButton(CAreaClipboard::kPower);
    ASSERT_TRUE(Xdo(desk.At(Middle(power)) + " mousedown 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetPowerDialog() != nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return desk.app.IsQuitRequested(); }));
    Xdo("mouseup 1");
    wire.live.Stop();
}

// The second run on the same folder: the show back, the first frame already
// carrying the fixtures' levels, and the fader playing.
void RestartOnTheSavedShow()
{
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    Walker walk;
    ASSERT_TRUE(walk.capturing);
    ASSERT_NO_FATAL_FAILURE(walk.Prepare());
    desktest::DeskRun& desk = walk.desk;
    CProxyStagorin* hub = walk.hub;
    Wire& wire = walk.wire;
    SRig& rig = walk.rig;
    std::string patched;
    ASSERT_TRUE(desk.RunUntil([&] { return PatchedInOrder(walk.fixtures, patched); })) << patched;
    ASSERT_TRUE(rig.Read(walk.fixtures));
    CPrxUniverse* universe = hub->GetUniverseManager()->GetUniverse(0);
    EXPECT_TRUE(desk.RunUntil([&] {
        return universe->GetArtNetEnabled() && universe->GetArtNetDestination().Equals(CIpAddress::Loopback());
    })) << universe->GetArtNetText();

    // A second of packets: from the first on, pan and tilt stand where they
    // stay.
    ASSERT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>&) { return true; }); }))
        << wire.live.Log();
    desk.Frames(1.0);
    wire.Drain();
    const std::vector<int> settled = PanTilt(rig, wire.packets.back().levels);
    for (int level : settled)
        EXPECT_NE(level, 0) << "pan and tilt settle off zero";
    for (std::size_t i = 0; i < wire.packets.size(); ++i)
        if (PanTilt(rig, wire.packets[i].levels) != settled) {
            ADD_FAILURE() << "packet " << i << " of " << wire.packets.size() << " carries pan and tilt "
                          << testing::PrintToString(PanTilt(rig, wire.packets[i].levels)) << ", later "
                          << testing::PrintToString(settled);
            break;
        }

    // The group, the palette and the cuelist on fader 1 are back.
    CPrxGroupManager* groups = hub->GetGroupManager();
    EXPECT_TRUE(desk.RunUntil([&] { return groups->GetCount() > 0 && groups->GetGroup(0)->GetCount() == kSpots; }));
    CPrxPaletteManager* palettes = hub->GetPaletteManager();
    EXPECT_TRUE(desk.RunUntil([&] { return palettes->GetCount() > 0 && palettes->GetPalette(0)->GetStreamCount() == kPars; }));
    ASSERT_TRUE(desk.RunUntil([&] { return walk.Cuelist1() && walk.Cuelist1()->GetCount() == 4; }))
        << (walk.Cuelist1() ? walk.Cuelist1()->GetCount() : 0) << " cues";
    EXPECT_TRUE(desk.RunUntil([&] { return walk.Playback1()->GetLabel() == walk.Cuelist1()->GetLabel(); }))
        << "fader 1 holds \"" << walk.Playback1()->GetLabel() << "\"";

    // Playing: fader 1 up and Go runs cue 1 again (red, the pars at half).
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    if (walk.Playback1()->GetLevel(0) < 0.99f) {
        ASSERT_TRUE(walk.RaiseFader1());
    }
    const std::int32_t before = walk.Cuelist1()->GetCurrentIndex();
    ASSERT_TRUE(walk.Press(Middle(walk.Fader1()->GetGoButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return walk.Cuelist1()->GetCurrentIndex() == (before + 1) % 4; }))
        << "cue " << walk.Cuelist1()->GetCurrentIndex() << " after " << before;
    EXPECT_TRUE(walk.WireSees([&](const std::vector<int>& l) {
        return l[std::size_t(rig.Par(0, kParDimmer) - 1)] > 0;
    })) << wire.Text({rig.Par(0, kParDimmer), rig.Par(0, kParRed)});
    wire.live.Stop();
}

TEST(OperatorWalkDeskXvfb, FromAnEmptyFolderThroughAShowToPowerAndBack)
{
    if (const char* phase = std::getenv(kChildFlag)) {
        if (std::string(phase) == "walk") {
            WalkFromAnEmptyFolder();
        } else {
            RestartOnTheSavedShow();
        }
        return;
    }
    if (!CanDriveTheDeskUnderXvfb())
        GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
    const std::filesystem::path home = MakeTemporaryFolder("operator-walk-");
    RunChildUnderXvfb(kChildFlag, "walk", home, kScreen, kFilter, true);
    // The second run whenever the first left a show, so that its steps are
    // seen even when a step of the first failed.
    const bool saved = std::filesystem::exists(home / "data" / "Quorvix" / "Stagorin" / "show01.xml");
    EXPECT_TRUE(saved);
    if (saved)
        RunChildUnderXvfb(kChildFlag, "restart", home, kScreen, kFilter, true);
    std::filesystem::remove_all(home);
}

} // namespace
