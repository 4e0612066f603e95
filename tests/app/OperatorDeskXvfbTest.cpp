// The desk's start page on a real X server, driven as an operator drives it:
// a show of eight RGB fixtures, two 8-cell bars and four dimmers (Art-Net to
// 127.0.0.1). Fixture blocks and a bar's cell tiles are clicked, blocks
// swept over and back, the dimmers selected by a sweep and set with the
// command line; the levels are read on the wire as tshark decodes them.
// Then F2 hides the fixture view, and "Edit" with a group block opens the
// group editor, whose "Odd >>" fills the group in the engine. Each run lives
// in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/groups/WindowGroup.h"
#include "gui/windows/groups/WindowGroupManager.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_OPERATOR_DESK_UNDER_XVFB";
constexpr int kFixtures = 14;
// The dimmers' channels, 73 to 76 of universe 1.
constexpr std::size_t kFirstDimmerChannel = 72;

std::string ShowText()
{
    return desktest::ShowText(desktest::kArtNetStage,
                              desktest::FixturesText("Generic", "RGB", "3 channel", "RGB", 8, 1, 3) +
                                  desktest::FixturesText("Quillon Lumen", "Pixel Bar 8", "Pixel", "Bar", 2, 25, 24) +
                                  desktest::FixturesText("Generic", "Dimmer", "1 channel", "Dim", 4, 73, 1));
}

void OperatorDesk()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(ShowText()));
    desktest::DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = main->GetDisplay();
    auto* view = WindowOf<CViewOperator>(display, "CViewOperator");
    ASSERT_NE(view, nullptr);
    CViewFixture* fixtureView = view->GetFixtureView();
    const auto block = [&](int cell) {
        return static_cast<CBlockFixture*>(fixtureView->GetBlocks()[std::size_t(cell)]);
    };
    // The show loaded, the start page shown, every block bound with its tiles.
    ASSERT_TRUE(desk.RunUntil([&] {
        if (fixtures->GetCount(true) != kFixtures || dashboard->GetPage() != 0 || !fixtureView->IsVisible())
            return false;
        for (int i = 0; i < kFixtures; ++i)
            if (!block(i)->IsActive() || block(i)->GetFixture() != fixtures->GetFixture(i, true))
                return false;
        return block(8)->GetChildCount() == 8 && block(9)->GetChildCount() == 8;
    })) << fixtures->GetCount(true) << " fixtures, page " << dashboard->GetPage() << ", fixture view "
        << (fixtureView->IsVisible() ? "shown" : "hidden") << ", blocks active "
        << [&] {
               std::string flags;
               for (int i = 0; i < kFixtures; ++i)
                   flags += block(i)->IsActive() ? (block(i)->GetFixture() ? "B" : "A") : "-";
               return flags;
           }()
        << ", bar tiles " << block(8)->GetChildCount() << " and " << block(9)->GetChildCount() << ", bar subs "
        << fixtures->GetFixture(8, true)->GetSubCount() << ", bar personality " << [&] {
               const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(
                   fixtures->GetFixture(8, true)->PeekPersonality());
               if (!bound)
                   return std::string("unbound");
               const CPrxPersReference& reference = bound->GetReference();
               return std::string(reference.GetManufacturer() ? "manufacturer state " +
                                                                    std::to_string(reference.GetManufacturer()->GetState())
                                                              : "no manufacturer") +
                      (reference.GetModel() ? " model" : " no model") + (reference.GetMode() ? " mode" : " no mode") +
                      " subs " + std::to_string(reference.GetCountSub());
           }();

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto selected = [&] {
        std::set<CPrxFixtureSub*> items;
        for (std::uint32_t i = 0; i < selection->GetCount(); ++i)
            items.insert(selection->GetFixture(i));
        return items;
    };
    const auto fixture = [&](int i) -> CPrxFixtureSub* { return fixtures->GetFixture(i, true); };
    // On the block's label, above its tiles.
    const auto title = [&](int cell) { return PointIn(block(cell), 0.5f, 0.08f); };
    const auto click = [&](const CPoint& point) {
        EXPECT_TRUE(Xdo(desk.At(point) + " click 1"));
        desk.Frames(0.7); // longer than a double click
    };

    // A click selects a fixture; a second one removes it.
    click(title(0));
    EXPECT_TRUE(desk.RunUntil([&] { return selected() == std::set<CPrxFixtureSub*>{fixture(0)}; }));
    click(title(0));
    EXPECT_TRUE(desk.RunUntil([&] { return selected().empty(); }));

    // A click on a cell tile of a bar toggles that cell only.
    CPrxFixture* bar = fixtures->GetFixture(8, true);
    click(PointIn(block(8)->GetChild(2), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return selected() == std::set<CPrxFixtureSub*>{bar->GetSub(2)}; }));
    click(PointIn(block(8)->GetChild(2), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return selected().empty(); }));

    // Fixture 3 selected; a press on block 0 swept across 1, 2 and 3
    // selects all four, back to block 1 gives 2 and 3 their earlier states.
    click(title(3));
    ASSERT_TRUE(desk.RunUntil([&] { return selected() == std::set<CPrxFixtureSub*>{fixture(3)}; }));
    std::string sweep = desk.At(title(0)) + " mousedown 1";
    for (int cell : {1, 2, 3})
        sweep += " " + desk.At(title(cell));
    ASSERT_TRUE(Xdo(sweep));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(0), fixture(1), fixture(2), fixture(3)};
    }));
    ASSERT_TRUE(Xdo(desk.At(title(2)) + " " + desk.At(title(1)) + " mouseup 1"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(0), fixture(1), fixture(3)};
    })) << selected().size() << " selected";
    desk.Frames(0.7);

    // An empty block clears the selection.
    click(title(30));
    EXPECT_TRUE(desk.RunUntil([&] { return selected().empty(); }));

    // The dimmers by a sweep, then "@ 50" and Return: 127 on their channels.
    nettest::LiveFields artNet;
    ASSERT_TRUE(desktest::StartArtNet(artNet));
    ASSERT_TRUE(Xdo(desk.At(title(10)) + " mousedown 1 " + desk.At(title(11)) + " " + desk.At(title(12)) +
                    " " + desk.At(title(13)) + " mouseup 1"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(10), fixture(11), fixture(12), fixture(13)};
    })) << selected().size() << " selected";
    desk.Frames(0.7);
    ASSERT_TRUE(Xdo("type --delay 60 '@ 50'"));
    ASSERT_TRUE(Xdo("key Return"));
    std::vector<int> newest;
    EXPECT_TRUE(desk.RunUntil([&] {
        for (const std::string& line : artNet.NewLines()) {
            const std::vector<int> levels = desktest::ArtNetLevels(line, kFirstDimmerChannel + 4);
            if (!levels.empty())
                newest.assign(levels.begin() + kFirstDimmerChannel, levels.end());
        }
        return newest == std::vector<int>{127, 127, 127, 127};
    })) << "dimmer channels " << (newest.empty() ? std::string("none") : std::to_string(newest[0])) << "\n"
        << artNet.Log();
    artNet.Stop();

    // F2 hides the fixture view; the group window and the palette place share the width.
    ASSERT_TRUE(Xdo("key F2"));
    EXPECT_TRUE(desk.RunUntil([&] { return !fixtureView->IsVisible(); }));
    CWindowGroupManager* groups = view->GetGroupWindow();
    EXPECT_TRUE(groups->IsVisible());
    EXPECT_NEAR(groups->GetWidth(), (view->GetWidth() - 2 - 3) / 2, 1);

    // A group of the last dimmer; "Edit" and its block open the group editor.
    CPrxGroup* group = hub->GetGroupManager()->GetGroup(0);
    ASSERT_NE(group, nullptr);
    group->AddFixtures({fixture(13)});
    ASSERT_TRUE(desk.RunUntil([&] { return group->GetCount() == 1 && groups->GetBlocks()[0]->IsActive(); }));
    CAreaButtonLed* edit =
        main->GetMidSection()->GetProgrammerButtons()->GetButton(CBaseDashboardProgrammer::kEdit);
    ASSERT_NE(edit, nullptr);
    click(PointIn(edit, 0.5f, 0.5f));
    click(PointIn(groups->GetBlocks()[0], 0.5f, 0.1f));
    auto* editor = WindowOf<CWindowGroup>(display, "CWindowGroup");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 2 && editor->IsVisible() && editor->GetGroup(); }))
        << "page " << dashboard->GetPage();
    EXPECT_EQ(editor->GetGroup(), group);
    click(PointIn(editor->GetAddOddButton(), 0.5f, 0.5f));
    std::vector<std::string> expected{fixture(13)->GetLabel()};
    for (int i = 0; i < kFixtures; i += 2)
        if (i != 13)
            expected.push_back(fixture(i)->GetLabel());
    const auto members = [&] {
        std::set<std::string> labels;
        for (std::uint32_t i = 0; i < group->GetCount(); ++i)
            labels.insert(group->GetMember(std::int32_t(i))->GetLabel());
        return labels;
    };
    EXPECT_TRUE(desk.RunUntil([&] {
        return members() == std::set<std::string>(expected.begin(), expected.end());
    })) << group->GetCount() << " members";
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0 && view->IsVisible(); }))
        << "page " << dashboard->GetPage();
}

TEST(OperatorDeskXvfb, BlocksClickedSweptAndTheGroupEditorOpened)
{
    DriveTheDeskUnderXvfb(kChildFlag, "operator-xvfb-", "1280x800x24", "OperatorDeskXvfb.*", true, OperatorDesk);
}

} // namespace
