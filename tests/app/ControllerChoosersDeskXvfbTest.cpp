// The controller choosers from the desk's screen on a real X server, with
// simulated controllers on a network of two namespaces (a Brendix2 at
// 10.77.1.2 and a Tessor at 10.77.1.3, the simulator in a namespace of its
// own joined to the desk's by a veth pair): F11, F1, the universe's
// connection cell, "Change", the Tessor's port A and Return connect the
// universe; then a GPI list's "Set Identifier" picks 10.77.1.2 (the Tessor has no
// GPI and is not offered). Every step is typed or clicked with xdotool. The
// professional edition, which claims the controllers it sends to, also
// takes "1 @ 50" typed on the command line to the Tessor's port A.
#include "DeskRun.h"
#include "XdoDriving.h"
#include "XvfbChild.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/vessa/DialogConnection.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kChildFlag = "STAGORIN_CONTROLLER_CHOOSERS_DESK_UNDER_XVFB";
constexpr std::int32_t kSourceGpi = 6;
constexpr std::int32_t kPageUniverses = 22;
constexpr std::int32_t kPageActionManager = 10;

// One universe, not connected yet, with a dimmer at channel 1.
const std::string kShow = desktest::ShowText("<universe label=\"Stage\" />\n",
                                             desktest::FixturesText("Generic", "Dimmer", "1 channel", "D", 1, 1, 1));

// The level at channel (from 1) of the frame the simulator's controller
// (by its place on the simulator's command line) last received on the
// universe (0 is port A), from the file the simulator rewrites a few times
// a second; -1 when it received none.
int SimulatedLevel(const fs::path& dmx, int controller, int universe, int channel)
{
    std::ifstream in(dmx);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int c = -1;
        int u = -1;
        int count = 0;
        std::string levels;
        if (!(fields >> c >> u >> count >> levels) || c != controller || u != universe)
            continue;
        const std::size_t at = std::size_t(channel - 1) * 2;
        return at + 2 <= levels.size() ? std::stoi(levels.substr(at, 2), nullptr, 16) : -1;
    }
    return -1;
}

CIpAddress ControllerIp(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// The steps on the desk of the edition given; with typesLevels, "1 @ 50"
// once the universe is connected, and the dimmer's level at the Tessor.
void ChooseControllers(const std::string& edition, bool typesLevels)
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow, edition));
    const fs::path simulator = fs::path(STAGORIN_BINARY_DIR) / "tests" / "controller-simulator";
    ASSERT_TRUE(fs::exists(simulator)) << simulator;
    const fs::path dmx = desktest::DataFolder(edition) / "controller-dmx.txt";
    const std::string command = "python3 '" + (fs::path(STAGORIN_SOURCE_DIR) / "tests" / "support" / "controllers" /
                                               "controllers_beside.py").string() +
                                "' '" + simulator.string() + "' '" + dmx.string() +
                                "' label=Brendix2,model=7,name=Booth,address=10.77.1.2"
                                " label=Tessor,model=6,name=Rack,address=10.77.1.3";
    // The controllers run until this pipe closes.
    FILE* controllers = ::popen(command.c_str(), "w");
    ASSERT_NE(controllers, nullptr);
    struct Closer
    {
        FILE* pipe;
        ~Closer() { ::pclose(pipe); }
    } closer{controllers};
    for (int i = 0; i < 200 && !fs::exists(dmx); ++i)
        ::usleep(100000);
    ASSERT_TRUE(fs::exists(dmx)) << "the simulator did not start";

    desktest::DeskRun desk(edition);
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxVessaManager* vessas = hub->GetVessaManager();
    CPrxUniverseManager* universes = hub->GetUniverseManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxCommandLine* line = hub->GetCommandLine();
    ASSERT_TRUE(desk.RunUntil([&] {
        return universes->GetCount() == 1 && universes->GetUniverse(0)->GetLabel() == "Stage" &&
               line->GetCount() > 1 && line->GetLine(0) == "> ";
    }));
    // Both controllers found, named and answering.
    ASSERT_TRUE(desk.RunUntil(
        [&] {
            CPrxVessa* brendix = vessas->FindByAddress(ControllerIp("10.77.1.2"));
            CPrxVessa* tessor = vessas->FindByAddress(ControllerIp("10.77.1.3"));
            return vessas->GetCount() == 2 && brendix && tessor && brendix->GetModel() == 7 &&
                   tessor->GetModel() == 6 && tessor->GetAnswered() && tessor->GetLabel() == "Rack";
        },
        40.0))
        << vessas->GetCount() << " controllers";

    CAreaDisplay* display = desk.main->GetDisplay();
    auto* universeWindow = WindowOf<CWindowUniverse>(display, "CWindowUniverse");
    auto* manager = WindowOf<CWindowActionManager>(display, "CWindowActionManager");
    ASSERT_TRUE(universeWindow && manager);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // F11, F1: the universes.
    ASSERT_TRUE(Xdo("key F11"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23; })) << "page " << dashboard->GetPage();
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPageUniverses && universeWindow->IsVisible(); }))
        << "page " << dashboard->GetPage();
    CAreaGrid* table = universeWindow->GetTable();
    ASSERT_TRUE(desk.RunUntil([&] { return table->GetRowCount() == 1; }));

    // The connection cell, "Change": the chooser lists the Brendix2's two
    // ports and the Tessor's four.
    ASSERT_TRUE(desk.Click(CellMiddle(table, CWindowUniverse::kConnectionColumn, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetChangeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(universeWindow->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return universeWindow->GetConnectionDialog() != nullptr; }));
    CDialogConnection* chooser = universeWindow->GetConnectionDialog();
    ASSERT_TRUE(desk.RunUntil([&] { return chooser->GetRowCount() == 6u; })) << chooser->GetRowCount() << " rows";
    EXPECT_EQ(chooser->GetRow(2).GetText(), "10.77.1.3:A");
    desk.Frames(0.3);
    ASSERT_TRUE(chooser->GetGrid()->IsRowVisible(2));
    ASSERT_TRUE(desk.Click(CellMiddle(chooser->GetGrid(), 0, 2)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return chooser->GetSelectionCount() == 1u && chooser->GetSelection(0).GetText() == "10.77.1.3:A";
    }));
    ASSERT_TRUE(Xdo("key Return"));
    CPrxUniverse* stage = universes->GetUniverse(0);
    ASSERT_TRUE(desk.RunUntil([&] { return stage->GetConnection().GetText() == "10.77.1.3:A"; }))
        << stage->GetConnection().GetText();
    EXPECT_EQ(universeWindow->GetConnectionDialog(), nullptr);

    if (typesLevels) {
        // "1 @ 50": the dimmer at half in the frames the Tessor receives on
        // port A (the second controller of the simulator's line).
        ASSERT_TRUE(Xdo("type --delay 60 '1 @ 50'"));
        ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 @ 50"; })) << line->GetLine(0);
        ASSERT_TRUE(Xdo("key Return"));
        EXPECT_TRUE(desk.RunUntil([&] { return SimulatedLevel(dmx, 1, 0, 1) == 127; }, 40.0))
            << SimulatedLevel(dmx, 1, 0, 1) << " at the Tessor's port A";
    }

    // A GPI list, and "Set Identifier" on the action manager (F8, F4).
    hub->GetActionManager()->AddActionlist(kSourceGpi);
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetActionManager()->GetActionlistCount() == 1u; }));
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() != kPageUniverses; }));
    ASSERT_TRUE(Xdo("key F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPageActionManager && manager->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(desk.Click(CellMiddle(manager->GetListGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetIdentifierButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(manager->GetIdentifierButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetVessaDialog() != nullptr; }));
    CDialogSelectVessa* picker = manager->GetVessaDialog();
    ASSERT_EQ(picker->GetRowCount(), 1u);
    EXPECT_EQ(picker->GetRowText(0), "Booth");
    EXPECT_EQ(picker->GetRowSubText(0), "10.77.1.2");
    desk.Frames(0.3);
    ASSERT_TRUE(desk.Click(CellMiddle(picker->GetGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return picker->GetSelected() != nullptr; }));
    ASSERT_TRUE(Xdo("key Return"));
    CPrxActionlist* gpi = hub->GetActionManager()->GetActionlist(0);
    EXPECT_TRUE(desk.RunUntil([&] { return gpi->GetIdentifier().GetIpAddress().Equals(ControllerIp("10.77.1.2")); }));
    EXPECT_EQ(manager->GetVessaDialog(), nullptr);
}

bool CanBuildTheControllersNetwork()
{
    return ::geteuid() == 0 && RunCommand(std::string("command -v nsenter >/dev/null && command -v ip >/dev/null"));
}

TEST(ControllerChoosersDeskXvfb, AUniverseConnectedOnScreenPlaysThroughTheTessor)
{
    if (!CanBuildTheControllersNetwork())
        GTEST_SKIP() << "needs root, nsenter and ip for the controllers' network";
    DriveTheDeskUnderXvfb(kChildFlag, "controller-choosers-desk-xvfb-", "1280x800x24",
                          "ControllerChoosersDeskXvfb.AUniverseConnectedOnScreenPlaysThroughTheTessor", false,
                          [] { ChooseControllers("Stagorin", false); });
}

TEST(ControllerChoosersDeskXvfb, TheProfessionalDeskSendsTheTypedLevelsToTheTessor)
{
    if (!CanBuildTheControllersNetwork())
        GTEST_SKIP() << "needs root, nsenter and ip for the controllers' network";
    DriveTheDeskUnderXvfb(kChildFlag, "controller-choosers-desk-pro-xvfb-", "1280x800x24",
                          "ControllerChoosersDeskXvfb.TheProfessionalDeskSendsTheTypedLevelsToTheTessor", false,
                          [] { ChooseControllers("StagorinPro", true); });
}

} // namespace
