// The on-screen programmer on a real X server, driven as an operator drives
// it: the desk starts on four RGB fixtures and two moving heads (Art-Net to
// 127.0.0.1), "1 thru 4 @ 50" is typed, then xdotool clicks through the
// programmer view: the colour dialog from "Pick" (a pick kept, a second pick
// cancelled), the effect dialog from the Position page's FX button
// ("Circle"), the fanning dialog and Clear; the RED fader and the pad are
// dragged, colour and gobo belt entries clicked, and one fixture's values
// copied onto three with Ctrl+C and Ctrl+V. The engine's programmer is read through the hub, the levels on
// the wire as tshark decodes the packets on lo. The run lives in a network
// namespace of its own.
#include "DeskRun.h"
#include "EffectDialogDriving.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_PROGRAMMER_DESK_UNDER_XVFB";

// Four RGB fixtures with a dimmer (dimmer, red, green, blue) at 1:1, 1:5,
// 1:9 and 1:13; two heads (pan at +0, tilt at +2) at 1:101 and 1:131.
const std::string kShow =
    desktest::ShowText(desktest::kArtNetStage, desktest::FixturesText("Generic", "RGB", "4 channel", "P", 4, 1, 4) +
                                                   desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "H", 2,
                                                                          101, 30));

using desktest::Wire;
using desktest::DeskRun;

// Red, green and blue of the four RGB fixtures.
bool FourRgb(const std::vector<int>& levels, int red, int green, int blue)
{
    for (int first : {2, 6, 10, 14})
        if (levels[std::size_t(first - 1)] != red || levels[std::size_t(first)] != green ||
            levels[std::size_t(first + 1)] != blue)
            return false;
    return true;
}

void DriveTheProgrammer()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    CPrxDashboardProgrammer* dashboard = hub->GetDashboardProgrammer();
    ASSERT_TRUE(desk.RunUntil([&] {
        return fixtures->GetCount(false) == 6 && line->GetCount() > 1 && line->GetLine(0) == "> ";
    })) << fixtures->GetCount(false) << " fixtures, newest line \"" << line->GetLine(0) << "\"";
    auto* view = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsVisible());

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& point) { return desk.Click(point); };
    const auto page = [&](std::int32_t group) {
        EXPECT_TRUE(click(Middle(view->GetPageButton(group))));
        return desk.RunUntil([&] { return view->GetCurrentGroup() == group; });
    };

    // The four RGB fixtures at half: one level on the dimmer fader, half on the wire.
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([](const std::vector<int>& l) { return l[0] == 127 && l[4] == 127 && l[8] == 127 && l[12] == 127; });
    })) << wire.Text({1, 5, 9, 13});
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; })) << selection->GetCount();
    CAreaFaderSoft* dimmer = view->FindFader(0, Feature::Dimmer);
    EXPECT_TRUE(desk.RunUntil([&] {
        return dimmer->GetDisplayedLevels().size() == 1 && std::abs(dimmer->GetDisplayedLevels()[0] - 0.5f) < 0.01f;
    }));

    // "Pick" on the Colour Mix page: "Red" and Ok.
    ASSERT_TRUE(page(2));
    CArea2* pick = view->FindControl(2, Feature::ColourRgb, CAreaViewProgrammer::kPick);
    ASSERT_TRUE(desk.RunUntil([&] { return pick->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(pick)));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetColourDialog() != nullptr; }));
    CDialogProgrammerColour* colour = view->GetColourDialog();
    // The library "Standard" holds "Red".
    for (CAreaButtonSoft* tab : colour->GetTabs()) {
        if (tab->GetText() == "Standard") {
            ASSERT_TRUE(click(Middle(tab)));
        }
    }
    const auto swatchNamed = [&](const std::string& name) { return SwatchNamed(colour, name); };
    ASSERT_TRUE(desk.RunUntil([&] { return swatchNamed("Red") != nullptr; }));
    ASSERT_TRUE(click(Middle(swatchNamed("Red"))));
    ASSERT_TRUE(desk.RunUntil([&] { return colour->GetOkButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(colour->GetOkButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return view->GetColourDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return FourRgb(l, 255, 0, 0); }); }))
        << wire.Text({2, 3, 4, 6, 7, 8});

    // A second pick shows live and "Cancel" brings the red back.
    ASSERT_TRUE(click(Middle(pick)));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetColourDialog() != nullptr; }));
    colour = view->GetColourDialog();
    ASSERT_TRUE(desk.RunUntil([&] { return swatchNamed("Blue") != nullptr; }));
    ASSERT_TRUE(click(Middle(swatchNamed("Blue"))));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return l[1] != 255 && l[3] > 0; }); }))
        << "the second pick shows while the dialog is open: " << wire.Text({2, 3, 4});
    ASSERT_TRUE(click(Middle(colour->GetCancelButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return view->GetColourDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return FourRgb(l, 255, 0, 0); }); }))
        << wire.Text({2, 3, 4, 6, 7, 8});

    // The RED fader dragged from its cap to the far end of its track takes
    // the red out of the four fixtures.
    CAreaFaderSoft* red = nullptr;
    for (const CAreaViewProgrammer::SControl& control : view->GetControls())
        if (control.group == 2 && control.kind == CAreaViewProgrammer::kFader && control.caption == "RED")
            red = static_cast<CAreaFaderSoft*>(control.area);
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return red->IsEnabled(); }));
    const auto drag = [&](const CPoint& from, const CPoint& to) { return desk.Drag(from, to); };
    {
        const CRect knob = red->GetKnobRect();
        const CPoint cap = InWindow(red, knob.GetX() + knob.GetWidth() / 2, knob.GetY() + knob.GetHeight() / 2);
        std::int32_t start = 0;
        std::int32_t end = 0;
        red->GetTrackRange(start, end);
        const std::int32_t capAlong = red->IsHorizontal() ? cap.GetX() : cap.GetY();
        const std::int32_t origin = red->IsHorizontal() ? InWindow(red, 0, 0).GetX() : InWindow(red, 0, 0).GetY();
        // Past the far end, so the cap stops there.
        const std::int32_t far = std::abs(origin + start - capAlong) > std::abs(origin + end - capAlong)
                                     ? origin + start - 20
                                     : origin + end + 20;
        const CPoint target = red->IsHorizontal() ? CPoint(far, cap.GetY()) : CPoint(cap.GetX(), far);
        ASSERT_TRUE(drag(cap, target));
        EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return FourRgb(l, 0, 0, 0); }); }))
            << wire.Text({2, 3, 4, 6, 7, 8});
    }

    // The heads: the Position page's FX button opens the effect dialog, whose
    // "Circle" moves pan and tilt from packet to packet.
    selection->SetList(std::vector<CPrxFixtureSub*>{fixtures->GetFixture(4, false), fixtures->GetFixture(5, false)});
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 2; }));
    ASSERT_TRUE(page(1));
    // A drag on the pad moves both heads: pan and tilt leave where they were.
    CAreaAxis* pad = view->GetPad();
    ASSERT_TRUE(desk.RunUntil([&] { return pad->IsEnabled(); }));
    desk.Frames(0.3);
    wire.Seen([](const std::vector<int>&) { return false; });
    const std::pair<int, int> before{wire.At(101), wire.At(103)};
    {
        const CRect content = pad->GetContentRect();
        const CPoint centre = InWindow(pad, content.GetX() + content.GetWidth() / 2, content.GetY() + content.GetHeight() / 2);
        const CPoint corner = InWindow(pad, content.GetX() + content.GetWidth() / 5, content.GetY() + content.GetHeight() / 5);
        ASSERT_TRUE(drag(centre, corner));
    }
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([&](const std::vector<int>& l) {
            return l[100] != before.first && l[102] != before.second && l[130] != before.first;
        });
    })) << "pan and tilt of both heads before " << before.first << " " << before.second << ", now "
        << wire.Text({101, 103, 131, 133});

    // A click on a belt entry picks it: entry 1 of the colour wheel ("Red",
    // 10 to 19 on the wheel's channel, 110 and 140), entry 2 of the gobo
    // wheel (20 to 29 on 111 and 141).
    const auto clickEntry = [&](CAreaBelt* belt, std::int32_t entry) {
        const CRect shown = belt->GetWindowRect();
        const std::int32_t y = shown.GetBottom() + belt->GetScroll() - entry * belt->GetPitch() - belt->GetPitch() / 2;
        return click(InWindow(belt, belt->GetWidth() / 2, y));
    };
    const struct
    {
        std::int32_t page;
        std::uint32_t feature;
        std::int32_t entry;
        int channel;
        int low;
    } belts[] = {{3, Feature::Colour1, 1, 110, 10}, {4, Feature::Gobo1, 2, 111, 20}};
    for (const auto& row : belts) {
        SCOPED_TRACE(row.channel);
        ASSERT_TRUE(page(row.page));
        CAreaBelt* belt = view->GetBelt(row.feature);
        ASSERT_NE(belt, nullptr);
        ASSERT_TRUE(desk.RunUntil([&] { return belt->IsEnabled() && belt->GetEntryCount() > 2 && belt->GetPitch() > 0; }));
        desk.Frames(0.3);
        ASSERT_TRUE(clickEntry(belt, row.entry));
        EXPECT_TRUE(desk.RunUntil([&] { return belt->GetSelectedIndex() == row.entry; })) << belt->GetSelectedIndex();
        EXPECT_TRUE(desk.RunUntil([&] {
            return wire.Seen([&](const std::vector<int>& l) {
                for (int first : {row.channel, row.channel + 30})
                    if (l[std::size_t(first - 1)] < row.low || l[std::size_t(first - 1)] > row.low + 9)
                        return false;
                return true;
            });
        })) << wire.Text({row.channel, row.channel + 30});
    }
    ASSERT_TRUE(page(1));

    ASSERT_NO_FATAL_FAILURE(desktest::PickCircle(desk, view));
    CDialogFx* effect = view->GetShapeDialog();
    std::set<std::pair<int, int>> positions;
    EXPECT_TRUE(desk.RunUntil([&] {
        wire.Seen([&](const std::vector<int>& l) {
            positions.insert({l[100], l[102]});
            return false;
        });
        return positions.size() >= 4;
    })) << positions.size() << " pan and tilt pairs";
    ASSERT_TRUE(click(Middle(effect->GetCloseButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return view->GetShapeDialog() == nullptr; }));

    // "Fanning" opens the fanning dialog over the view.
    CArea2* fanning = view->FindControl(1, Feature::Parked, CAreaViewProgrammer::kFanning);
    ASSERT_TRUE(desk.RunUntil([&] { return fanning->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(fanning)));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetFanDialog() != nullptr && view->GetModalChild() != nullptr; }));
    ASSERT_TRUE(click(Middle(view->GetFanDialog()->GetOkButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return view->GetModalChild() == nullptr; }));

    // Clear takes the selected heads out of the programmer; with the RGB
    // fixtures selected it empties it, and the dimmers and colours go dark.
    ASSERT_TRUE(click(Middle(view->GetClearButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return programmer->GetCount() == 4; })) << programmer->GetCount();
    selection->SetList(std::vector<CPrxFixtureSub*>{fixtures->GetFixture(0, false), fixtures->GetFixture(1, false),
                                                    fixtures->GetFixture(2, false), fixtures->GetFixture(3, false)});
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4; }));
    ASSERT_TRUE(click(Middle(view->GetClearButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return programmer->GetCount() == 0; })) << programmer->GetCount();
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([](const std::vector<int>& l) { return l[0] == 0 && l[1] == 0 && l[4] == 0; });
    })) << wire.Text({1, 2, 5});
    EXPECT_EQ(dashboard->GetAttributeGroup(), 1);

    // One fixture's programmer values copied onto three with Ctrl+C and
    // Ctrl+V: P1 at 70 % gives the same dimmer level to P2, P3 and P4.
    ASSERT_TRUE(Xdo("type --delay 60 '1 @ 70'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 @ 70"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    int level = -1;
    ASSERT_TRUE(desk.RunUntil([&] {
        return wire.Seen([&](const std::vector<int>& l) {
            level = l[0];
            return l[0] > 150 && l[4] == 0 && l[8] == 0 && l[12] == 0;
        });
    })) << wire.Text({1, 5, 9, 13});
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 1; }));
    ASSERT_TRUE(Xdo("key ctrl+c"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("type --delay 60 '2 thru 4'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 2 thru 4"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 3; })) << selection->GetCount();
    ASSERT_TRUE(Xdo("key ctrl+v"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return wire.Seen([&](const std::vector<int>& l) {
            return l[0] == level && l[4] == level && l[8] == level && l[12] == level;
        });
    })) << level << ": " << wire.Text({1, 5, 9, 13});
    wire.live.Stop();
}

TEST(ProgrammerDeskXvfb, DrivesTheProgrammerViewAndItsDialogsFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "programmer-desk-xvfb-", "1280x800x24", "ProgrammerDeskXvfb.*", true,
                          DriveTheProgrammer);
}

} // namespace
