// The desk's start page on a real X server, driven as an operator drives it:
// a show of eight RGB fixtures, two 8-cell bars and four dimmers (Art-Net to
// 127.0.0.1). Fixture blocks and a bar's cell tiles are clicked, blocks
// swept over and back, the dimmers selected by a sweep and set with the
// command line; the levels are read on the wire as tshark decodes them.
// Then F2 hides the fixture view, and "Edit" with a group block opens the
// group editor, whose "Odd >>" fills the group in the engine. Each run lives
// in a network namespace of its own.
#include "XdoDriving.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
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

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kChildFlag = "STAGORIN_OPERATOR_DESK_UNDER_XVFB";
constexpr int kFixtures = 14;
// The dimmers' channels, 73 to 76 of universe 1.
constexpr std::size_t kFirstDimmerChannel = 72;

std::string ShowText()
{
    std::string fixtures;
    const auto add = [&](const std::string& manufacturer, const std::string& model, const std::string& mode,
                         const std::string& label, int address) {
        fixtures += "<fixture user=\"false\" manufacturer=\"" + manufacturer + "\" model=\"" + model + "\" mode=\"" +
                    mode + "\" label=\"" + label + "\" address=\"1:" + std::to_string(address) + "\" />\n";
    };
    for (int i = 0; i < 8; ++i)
        add("Generic", "RGB", "3 channel", "RGB" + std::to_string(i + 1), 1 + 3 * i);
    add("Quillon Lumen", "Pixel Bar 8", "Pixel", "Bar1", 25);
    add("Quillon Lumen", "Pixel Bar 8", "Pixel", "Bar2", 49);
    for (int i = 0; i < 4; ++i)
        add("Generic", "Dimmer", "1 channel", "Dim" + std::to_string(i + 1), 73 + i);
    return "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n"
           "<universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" />\n</universes>\n<fixtures>\n" +
           fixtures + "</fixtures>\n</show>\n";
}

// The point of the area at the fractions given, in the window.
CPoint PointIn(const CArea2* area, float fx, float fy)
{
    auto x = static_cast<int32_t>(static_cast<float>(area->GetWidth()) * fx);
    auto y = static_cast<int32_t>(static_cast<float>(area->GetHeight()) * fy);
    for (const CArea2* a = area; a; a = a->GetParent()) {
        x += a->GetX();
        y += a->GetY();
    }
    return CPoint(x, y);
}

class Desk
{
public:
    Desk() : m_argv{m_executable.data(), nullptr}, app(CVersionNumber(1, 4, 39), 1, m_argv, std::string()) {}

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
    void Frames(double seconds)
    {
        RunUntil([] { return false; }, seconds);
    }

    std::string m_executable = "Stagorin";
    char* m_argv[2];
    CApp2 app;
};

std::string At(const std::string& window, const CPoint& point)
{
    return "mousemove --window " + window + " --sync " + std::to_string(point.GetX()) + " " +
           std::to_string(point.GetY());
}

void OperatorDesk()
{
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quorvix" / "Stagorin";
    fs::create_directories(data);
    std::ofstream(data / "show01.xml", std::ios::binary) << ShowText();

    Desk desk;
    ASSERT_NE(desk.app.GetMainArea(), nullptr);
    desk.app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    auto* main = dynamic_cast<CAreaMain*>(desk.app.GetMainArea());
    ASSERT_NE(main, nullptr);
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = main->GetDisplay();
    CViewOperator* view = nullptr;
    for (const auto& place : display->GetWindows())
        if (std::string(place.name) == "CViewOperator")
            view = dynamic_cast<CViewOperator*>(place.window);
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

    const std::string window = WindowId();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(Xdo("windowfocus --sync " + window));
    desk.Frames(0.3);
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
        EXPECT_TRUE(Xdo(At(window, point) + " click 1"));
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
    std::string sweep = At(window, title(0)) + " mousedown 1";
    for (int cell : {1, 2, 3})
        sweep += " " + At(window, title(cell));
    ASSERT_TRUE(Xdo(sweep));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(0), fixture(1), fixture(2), fixture(3)};
    }));
    ASSERT_TRUE(Xdo(At(window, title(2)) + " " + At(window, title(1)) + " mouseup 1"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(0), fixture(1), fixture(3)};
    })) << selected().size() << " selected";
    desk.Frames(0.7);

    // An empty block clears the selection.
    click(title(30));
    EXPECT_TRUE(desk.RunUntil([&] { return selected().empty(); }));

    // The dimmers by a sweep, then "@ 50" and Return: 127 on their channels.
    nettest::LiveFields artNet;
    ASSERT_TRUE(artNet.Start("udp port 6454", "-Y artnet.output", {"artnet.output.universe", "udp.payload"}));
    ASSERT_TRUE(Xdo(At(window, title(10)) + " mousedown 1 " + At(window, title(11)) + " " + At(window, title(12)) +
                    " " + At(window, title(13)) + " mouseup 1"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return selected() == std::set<CPrxFixtureSub*>{fixture(10), fixture(11), fixture(12), fixture(13)};
    })) << selected().size() << " selected";
    desk.Frames(0.7);
    ASSERT_TRUE(Xdo("type --delay 60 '@ 50'"));
    ASSERT_TRUE(Xdo("key Return"));
    std::vector<int> newest;
    EXPECT_TRUE(desk.RunUntil([&] {
        for (const std::string& line : artNet.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            const std::size_t at = 2 * (18 + kFirstDimmerChannel);
            if (fields.size() < 2 || fields[0] != "0" || fields[1].size() < at + 8)
                continue;
            newest.clear();
            for (std::size_t c = 0; c < 4; ++c)
                newest.push_back(std::stoi(fields[1].substr(at + 2 * c, 2), nullptr, 16));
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
    CWindowGroup* editor = nullptr;
    for (const auto& place : display->GetWindows())
        if (std::string(place.name) == "CWindowGroup")
            editor = dynamic_cast<CWindowGroup*>(place.window);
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
    if (!std::getenv(kChildFlag)) {
        if (!CanDriveTheDeskUnderXvfb())
            GTEST_SKIP() << "xvfb-run, xdotool or tshark is not installed";
        RunSelfUnderXvfb(kChildFlag, "operator-xvfb-", "1280x800x24", "OperatorDeskXvfb.*", true);
        return;
    }
    OperatorDesk();
}

} // namespace
