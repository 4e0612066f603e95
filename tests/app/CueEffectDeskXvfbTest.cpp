// An effect recorded into a cue, on a real X server and on the wire: the
// desk starts on two moving heads and an empty fader bank (Art-Net to
// 127.0.0.1); "1 thru 2" selects the heads, the Position page's effect
// dialog gives them a circle, Record and a click on the first fader's go
// button record it into a new cuelist on that fader, and Clear empties the
// programmer, so the heads stand still. The fader pushed up plays the cue:
// pan and tilt move from packet to packet; a long press on the go button
// releases it, and pan and tilt stand still again. The levels are read as
// tshark decodes the Art-Net packets on lo, in a network namespace of the
// run's own.
#include "DeskRun.h"
#include "EffectDialogDriving.h"
#include "XvfbChild.h"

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
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_CUE_EFFECT_DESK_UNDER_XVFB";
constexpr int kRecordButton = 7;

// Two heads (pan at +0, tilt at +2) at 1:101 and 1:131, one empty fader bank.
const std::string kShow = desktest::ShowText(
    desktest::kArtNetStage, desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "H", 2, 101, 30),
    "<playbacks><faders><bank label=\"Main\" /></faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");

using desktest::DeskRun;
using desktest::Wire;

// The pan and tilt pairs of both heads in the packets the seconds bring.
std::set<std::vector<int>> PanTiltOver(DeskRun& desk, Wire& wire, double seconds)
{
    std::set<std::vector<int>> seen;
    desk.RunUntil(
        [&] {
            wire.Seen([&](const std::vector<int>& l) {
                seen.insert({l[100], l[102], l[130], l[132]});
                return false;
            });
            return false;
        },
        seconds);
    return seen;
}

void RecordAnEffectAndPlayIt()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    CPrxCueManager* cues = hub->GetCueManager();
    CPrxDashboardPlayback* first = hub->GetDashboardFaderBank()->GetItem(0);
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 2 && line->GetCount() > 1 && line->GetLine(0) == "> ";
    }));
    auto* view = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
    ASSERT_NE(view, nullptr);
    CAreaPlaybackFader* fader = main->GetBankFader()->GetFader(0);
    ASSERT_NE(fader, nullptr);

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // The heads selected and given a circle in the programmer: they move.
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 2'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 2"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 2; })) << selection->GetCount();
    ASSERT_TRUE(desk.Click(Middle(view->GetPageButton(1))));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetCurrentGroup() == 1; }));
    ASSERT_NO_FATAL_FAILURE(desktest::PickCircle(desk, view));
    ASSERT_TRUE(desk.Click(Middle(view->GetShapeDialog()->GetCloseButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetShapeDialog() == nullptr; }));
    EXPECT_GE(PanTiltOver(desk, wire, 1.0).size(), 4u) << "the programmer's circle";

    // Record, then the first fader's go button: a new cuelist on that fader.
    CAreaButtonLed* record = main->GetMidSection()->GetProgrammerButtons()->GetButton(kRecordButton);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(desk.Click(Middle(record)));
    desk.Frames(0.3);
    ASSERT_TRUE(desk.Click(PointIn(fader->GetGoButton(), 0.5f, 0.5f)));
    ASSERT_TRUE(desk.RunUntil([&] { return cues->GetCount() == 1 && first->GetLabel() == cues->GetCuelist(0)->GetLabel(); }))
        << cues->GetCount() << " cuelists, fader 1 \"" << first->GetLabel() << "\"";
    ASSERT_TRUE(desk.RunUntil([&] { return cues->GetCuelist(0)->GetCount() == 1; }));

    // Clear empties the programmer: the heads stand still.
    ASSERT_TRUE(desk.Click(Middle(view->GetClearButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetCount() == 0; })) << programmer->GetCount();
    desk.Frames(0.5);
    EXPECT_EQ(PanTiltOver(desk, wire, 1.0).size(), 1u) << "nothing moves the heads";

    // The fader pushed up plays the recorded cue: the circle runs again.
    CAreaFader* control = fader->GetFader();
    const CPoint origin = PointIn(control, 0.5f, 0.0f);
    const int32_t capMiddle = control->GetCapHeight() / 2;
    ASSERT_TRUE(desk.Drag(CPoint(origin.GetX(), origin.GetY() + control->CapY(0.0f) + capMiddle),
                          CPoint(origin.GetX(), origin.GetY() + control->CapY(1.0f) + capMiddle)));
    ASSERT_TRUE(desk.RunUntil([&] { return first->GetLevel(0) > 0.99f; })) << first->GetLevel(0);
    if (!CBaseDashboardPlayback::IsStateRunning(first->GetState())) {
        ASSERT_TRUE(desk.Click(PointIn(fader->GetGoButton(), 0.5f, 0.5f)));
    }
    ASSERT_TRUE(desk.RunUntil([&] { return CBaseDashboardPlayback::IsStateRunning(first->GetState()); }))
        << first->GetState();
    EXPECT_GE(PanTiltOver(desk, wire, 1.5).size(), 4u) << "the cue's circle";

    // A long press on go releases the cuelist: the heads stand still.
    const CPoint go = PointIn(fader->GetGoButton(), 0.5f, 0.5f);
    ASSERT_TRUE(Xdo(desk.At(go) + " mousedown 1"));
    desk.Frames(1.6);
    ASSERT_TRUE(Xdo("mouseup 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return !CBaseDashboardPlayback::IsStateRunning(first->GetState()); }))
        << first->GetState();
    desk.Frames(1.0);
    const std::set<std::vector<int>> still = PanTiltOver(desk, wire, 1.0);
    EXPECT_EQ(still.size(), 1u) << "the released circle stops";
    wire.live.Stop();
}

TEST(CueEffectDeskXvfb, AnEffectRecordedIntoACueMovesPanAndTiltUntilReleased)
{
    DriveTheDeskUnderXvfb(kChildFlag, "cue-effect-desk-xvfb-", "1280x800x24", "CueEffectDeskXvfb.*", true,
                          RecordAnEffectAndPlayIt);
}

} // namespace
