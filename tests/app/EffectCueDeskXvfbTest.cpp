// A circle recorded from the programmer into a cue, played on a fader and
// released, on a real X server and on the wire: the desk starts on two
// moving heads (Art-Net to 127.0.0.1); the heads are selected, the Position
// page's effect dialog gives them a circle, Record and fader 1's Go record
// it as the cue of a new cuelist there, and the programmer is cleared. With
// the fader up and the cue playing, pan and tilt go on moving; the Release
// button and fader 1's Go release the cuelist, and once its release is
// over pan and tilt stand still. The levels are read as tshark decodes the
// Art-Net packets on lo; the run lives in a network namespace of its own.
#include "DeskRun.h"
#include "EffectDialogDriving.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogFx.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_EFFECT_CUE_DESK_UNDER_XVFB";

// Two heads (pan at +0, tilt at +2) at 1:101 and 1:131.
const std::string kShow = desktest::ShowText(
    desktest::kArtNetStage, desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "H", 2, 101, 30));

constexpr std::size_t kPan = 100;
constexpr std::size_t kTilt = 102;

using desktest::DeskRun;
using desktest::Wire;

// The pan and tilt pairs of the packets that arrive while frames run for
// the seconds given.
std::vector<std::pair<int, int>> PanTiltFor(DeskRun& desk, Wire& wire, double seconds)
{
    std::vector<std::pair<int, int>> pairs;
    desk.RunUntil(
        [&] {
            wire.Seen([&](const std::vector<int>& l) {
                pairs.emplace_back(l[kPan], l[kTilt]);
                return false;
            });
            return false;
        },
        seconds);
    return pairs;
}

// Whether pan and tilt each took at least four levels.
bool Circling(const std::vector<std::pair<int, int>>& pairs)
{
    std::set<int> pans;
    std::set<int> tilts;
    for (const auto& [pan, tilt] : pairs) {
        pans.insert(pan);
        tilts.insert(tilt);
    }
    return pans.size() >= 4 && tilts.size() >= 4;
}

std::string Described(const std::vector<std::pair<int, int>>& pairs)
{
    std::string text = std::to_string(pairs.size()) + " packets:";
    for (std::size_t i = 0; i < pairs.size() && i < 40; ++i)
        text += " " + std::to_string(pairs[i].first) + "/" + std::to_string(pairs[i].second);
    return text;
}

void RecordPlayAndReleaseACircle()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    CPrxCueManager* cues = hub->GetCueManager();
    CPrxCommandLine* line = hub->GetCommandLine();
    ASSERT_TRUE(desk.RunUntil([&] {
        return fixtures->GetCount(false) == 2 && line->GetCount() > 1 && line->GetLine(0) == "> ";
    }, 60.0)) << fixtures->GetCount(false) << " fixtures, newest line \"" << line->GetLine(0) << "\"";
    auto* view = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
    ASSERT_NE(view, nullptr);
    CAreaProgrammerButtons* buttons = main->GetMidSection()->GetProgrammerButtons();
    ASSERT_NE(buttons, nullptr);
    CAreaPlaybackFader* fader = main->GetBankFader()->GetFader(0);
    ASSERT_NE(fader, nullptr);
    CPrxDashboardPlayback* playback = hub->GetDashboardFaderBank()->GetItem(0);
    ASSERT_NE(playback, nullptr);

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    // A click, then frames for longer than a double click.
    const auto click = [&](const CPoint& point) {
        EXPECT_TRUE(desk.Click(point));
        desk.Frames(0.5);
    };

    // Both heads run a circle from the programmer.
    // The selection names the heads by their labels, which their mirrors
    // may still be waiting for.
    const std::vector<CPrxFixtureSub*> heads = {fixtures->GetFixture(0, false), fixtures->GetFixture(1, false)};
    ASSERT_TRUE(desk.RunUntil([&] { return !heads[0]->GetLabel().empty() && !heads[1]->GetLabel().empty(); }));
    selection->SetList(heads);
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 2; })) << selection->GetCount();
    click(Middle(view->GetPageButton(1)));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetCurrentGroup() == 1; }));
    ASSERT_NO_FATAL_FAILURE(desktest::PickCircle(desk, view));
    CDialogFx* effect = view->GetShapeDialog();
    std::vector<std::pair<int, int>> pairs = PanTiltFor(desk, wire, 2.0);
    EXPECT_TRUE(Circling(pairs)) << "from the programmer, " << Described(pairs);
    click(Middle(effect->GetCloseButton()));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetShapeDialog() == nullptr; }));

    // Record and fader 1's Go: a new cuelist of one cue on fader 1.
    click(Middle(buttons->GetButton(CBaseDashboardProgrammer::kRecord)));
    click(Middle(fader->GetGoButton()));
    ASSERT_TRUE(desk.RunUntil([&] { return cues->GetCount() == 1 && cues->GetCuelist(0)->GetCount() == 1; }))
        << cues->GetCount() << " cuelists";
    CPrxCuelist* cuelist = cues->GetCuelist(0);
    ASSERT_TRUE(desk.RunUntil([&] { return playback->GetLabel() == cuelist->GetLabel(); }))
        << "fader 1 holds \"" << playback->GetLabel() << "\"";

    // The programmer cleared: its Clear takes the selected heads' values,
    // a second press whatever is left.
    for (int press = 0; press < 2 && programmer->GetCount() > 0; ++press) {
        // A second click a pixel aside: xdotool waits long for a move to
        // where the pointer already is.
        click(CPoint(Middle(view->GetClearButton()).GetX() + press, Middle(view->GetClearButton()).GetY()));
        desk.RunUntil([&] { return programmer->GetCount() == 0; }, 2.0);
    }
    ASSERT_EQ(programmer->GetCount(), 0u);

    // Fader 1 up from one end of its travel to the other, and the cue
    // played when the recording left it standing.
    if (playback->GetLevel(0) < 0.99f) {
        CAreaFader* control = fader->GetFader();
        const CPoint origin = InWindow(control, control->GetWidth() / 2, 0);
        const std::int32_t cap = control->GetCapHeight() / 2;
        ASSERT_TRUE(desk.Drag(CPoint(origin.GetX(), origin.GetY() + control->CapY(0.0f) + cap),
                              CPoint(origin.GetX(), origin.GetY() + control->CapY(1.0f) + cap)));
        ASSERT_TRUE(desk.RunUntil([&] { return playback->GetLevel(0) > 0.99f; })) << playback->GetLevel(0);
    }
    if (cuelist->GetState() == CCuelist::Stopped) {
        click(CPoint(Middle(fader->GetGoButton()).GetX() + 1, Middle(fader->GetGoButton()).GetY()));
    }
    ASSERT_TRUE(desk.RunUntil([&] { return cuelist->GetState() != CCuelist::Stopped; })) << cuelist->GetState();

    // The programmer's values fade out over its own time: once they are
    // gone, the cue alone moves pan and tilt.
    desk.Frames(3.0);
    wire.Seen([](const std::vector<int>&) { return false; });
    pairs = PanTiltFor(desk, wire, 2.0);
    EXPECT_TRUE(Circling(pairs)) << "from the cue, " << Described(pairs);

    // Release and fader 1's Go release the cuelist. Pan and tilt are judged
    // once the release is over and the cuelist has stopped.
    click(Middle(buttons->GetButton(CBaseDashboardProgrammer::kRelease)));
    click(CPoint(Middle(fader->GetGoButton()).GetX() - 1, Middle(fader->GetGoButton()).GetY()));
    EXPECT_TRUE(desk.RunUntil([&] { return cuelist->GetState() == CCuelist::Stopped; }, 30.0)) << cuelist->GetState();
    desk.Frames(1.0);
    wire.Seen([](const std::vector<int>&) { return false; });
    pairs = PanTiltFor(desk, wire, 2.0);
    ASSERT_GE(pairs.size(), 10u) << Described(pairs);
    const std::set<std::pair<int, int>> still(pairs.begin(), pairs.end());
    EXPECT_EQ(still.size(), 1u) << "after the release, " << Described(pairs);
    wire.live.Stop();
}

TEST(EffectCueDeskXvfb, ACircleRecordedIntoACueMovesTheHeadsOnAFaderAndStopsWithTheRelease)
{
    DriveTheDeskUnderXvfb(kChildFlag, "effect-cue-desk-xvfb-", "1280x800x24", "EffectCueDeskXvfb.*", true,
                          RecordPlayAndReleaseACircle);
}

} // namespace
