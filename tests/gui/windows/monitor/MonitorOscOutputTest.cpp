// The network page's OSC monitor over the program's OSC part, action manager
// and options in a private network namespace: a message from oscsend fires
// an action whose OSC task sends through the options' OSC output list; what
// leaves the desk is read back by oscdump, and the monitor shows the message
// received in its input list and the one sent, with the address it went
// to, in its output list.
#include "../../../engine/network/NetworkTestSupport.h"
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/actions/Actionlist.h"
#include "engine/network/OscManager.h"
#include "engine/options/Options.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "proxy/network/PrxNetworkSlots.h"
#include "proxy/network/PrxOscManager.h"
#include "utils/actions/ActionTrigger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The engine's tick run by the test itself.
class TickingEngine : public proxytest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::RunTick;
    using CEngine::MakeProgramPart;
};

std::string CellOf(CViewMonitorOsc* item, CAreaGrid* grid, std::int32_t column, std::int32_t row)
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    item->GetCellText(grid, column, row, text, colour, highlighted, icons);
    return text;
}

TEST(MonitorOscOutput, AMessageSentThroughTheOscOutputListShowsInTheOutputList)
{
    for (const char* tool : {"oscsend", "oscdump"})
        if (!RunCommand(std::string("command -v ") + tool + " >/dev/null"))
            GTEST_SKIP() << tool << " is not installed";
    if (!nettest::EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("monitor-osc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Removed once the engine, which saves its options as it ends, is gone.
    struct RemovedLast
    {
        std::filesystem::path path;
        ~RemovedLast()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removed{folder};

    widget_test::InstalledResources resources;
    COptions* options = nullptr;
    TickingEngine engine(
        [&](EPartSlot slot, CEngine& owner) {
            if (slot == EPartSlot::Options) {
                COptionsHost host;
                host.dataDirectory = folder.string();
                options = new COptions(&owner, host);
                CPartSlot part;
                part.object = options;
                part.part = options;
                part.destroy = [made = options] { delete made; };
                return part;
            }
            if (slot == EPartSlot::OscManager || slot == EPartSlot::ActionManager)
                return TickingEngine::MakeProgramPart(slot, owner);
            return CPartSlot{};
        },
        false);
    proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
        return slot == EProxySlot::OscManager ? MakeOscManagerProxySlot(owner) : CProxySlot{};
    });
    engine.SetProxy(&hub);
    const auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            engine.RunTick();
            engine.DeliverToProxy();
            engine.DrainInbox();
            usleep(10000);
        }
        return done();
    };
    COscManager* osc = engine.GetOscManager();
    ASSERT_NE(osc, nullptr);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(until([&] { return osc->GetState() == CBaseUdpServer::kRunning; }));
    const std::uint16_t deskPort = osc->GetPort();

    // The options' OSC output list: one address, where oscdump listens.
    std::uint16_t listPort = 0;
    {
        nettest::TestSocket probe;
        listPort = probe.GetPort();
    }
    CIpAddress listed;
    listed.SetHostOrder(0x7F000001u);
    listed.SetPort(listPort);
    options->AddOscForwardAddress();
    options->SetOscForwardAddress(0, listed);
    const std::string dump = (folder / "list.txt").string();
    RunCommand("(timeout 20 oscdump -L " + std::to_string(listPort) + " > " + dump + " 2>&1 &)");

    // OSC "/go" fires an action whose OSC task, without an address of its
    // own, sends "/echo" with the value through the list.
    CActionManager* actions = engine.GetActionManager();
    ASSERT_NE(actions, nullptr);
    CActionlist* list = actions->Add(COscManager::kSourceKind, -1, false);
    ASSERT_NE(list, nullptr);
    CAction* go = list->AddAction(16, -1, false);
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfString("/go"));
    go->SetTrigger(trigger, true);
    CActionTask* echo = go->AddTask(CActionTaskOsc::kKind, -1, false);
    ASSERT_NE(echo, nullptr);
    echo->SetFeature(CActionTaskOsc::kFeatureFloat);
    echo->SetFunction(TaskFunction::Control);
    echo->SetArgument1(CArgument::CArgumentOfString("/echo"));

    CArea2 root(nullptr, false, 1280, 800);
    root.SetVisible(true);
    auto* view = new CViewMonitorNetwork(&root, &hub);
    root.AddChild(view);
    view->SetRect(CRect(0, 0, 1280, 600));
    CViewMonitorOsc* item = view->GetOsc();
    ASSERT_NE(item, nullptr);
    CAreaGrid* in = item->GetInputGrid();
    CAreaGrid* out = item->GetOutputGrid();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetRowCount(), 0u);
    usleep(300000);

    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 " + std::to_string(deskPort) + " /go f 0.75"));
    ASSERT_TRUE(until([&] { return in->GetRowCount() == 1 && out->GetRowCount() == 1; }))
        << in->GetRowCount() << " in, " << out->GetRowCount() << " out";

    // What went out, as oscdump reads it.
    std::string dumped;
    nettest::WaitFor(
        [&] {
            dumped.clear();
            RunCommand("cat " + dump, &dumped);
            return dumped.find("/echo") != std::string::npos;
        },
        5000);
    EXPECT_NE(dumped.find("/echo f 0.750000"), std::string::npos) << dumped;

    EXPECT_EQ(CellOf(item, in, 2, 0), "/go");
    EXPECT_EQ(CellOf(item, out, 1, 0), "127.0.0.1:" + std::to_string(listPort));
    EXPECT_EQ(CellOf(item, out, 2, 0), "/echo");
    EXPECT_EQ(CellOf(item, out, 3, 0), "Float");
    EXPECT_EQ(CellOf(item, out, 4, 0), CArgument::CArgumentOfFloat(0.75f).ToText());
    EXPECT_EQ(hub.GetOscManager()->GetSentCount(), 1u);

    engine.SetProxy(nullptr);
}

} // namespace
