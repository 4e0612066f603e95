// The network page's OSC and UDP items over the program's OSC and UDP parts
// and their mirrors, in a private network namespace, fed by real traffic:
// oscsend's messages with a float, an int, a string, true and false show
// their kind and text and the sender's address with its port, and the 21st
// message pushes the oldest out with the newest on top; a text of 40
// characters from nc shows as its first 31 beside its sender, and a text the
// UDP part sends shows beside its receiver, which reads it off the wire.
#include "MonitorRig.h"
#include "../../../engine/network/NetworkTestSupport.h"
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/network/OscManager.h"
#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "gui/windows/monitor/ViewMonitorUdp.h"
#include "proxy/network/PrxNetworkSlots.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TickingEngine : public proxytest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::RunTick;
    using CEngine::MakeProgramPart;
};

std::string CellOf(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t column, std::int32_t row)
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    item->GetCellText(grid, column, row, text, colour, highlighted, icons);
    return text;
}

std::string HeaderOf(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t column)
{
    std::string text;
    item->GetHeaderText(grid, column, text);
    return text;
}

// "127.0.0.1:" and a port number that is not 0.
bool IsLoopbackWithPort(const std::string& text)
{
    const std::string prefix = "127.0.0.1:";
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size())
        return false;
    for (std::size_t i = prefix.size(); i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return std::stoul(text.substr(prefix.size())) != 0;
}

// The program's OSC, UDP and options parts on an engine ticked by the test,
// their mirrors on a hub, and the network monitor page over them.
class MonitorNetworkTraffic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"oscsend", "nc"})
            if (!RunCommand(std::string("command -v ") + tool + " >/dev/null"))
                GTEST_SKIP() << tool << " is not installed";
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        folder = std::filesystem::path(::testing::TempDir()) / ("monitor-traffic-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine = std::make_unique<TickingEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                if (slot == EPartSlot::Options) {
                    COptionsHost host;
                    host.dataDirectory = folder.string();
                    auto* options = new COptions(&owner, host);
                    CPartSlot part;
                    part.object = options;
                    part.part = options;
                    part.destroy = [options] { delete options; };
                    return part;
                }
                if (slot == EPartSlot::OscManager || slot == EPartSlot::UdpManager)
                    return TickingEngine::MakeProgramPart(slot, owner);
                return CPartSlot{};
            },
            false);
        hub = std::make_unique<proxytest::TestHub>(engine.get(), [](EProxySlot slot, CProxy& owner) {
            if (slot == EProxySlot::OscManager)
                return MakeOscManagerProxySlot(owner);
            if (slot == EProxySlot::UdpManager)
                return MakeUdpManagerProxySlot(owner);
            return CProxySlot{};
        });
        engine->SetProxy(hub.get());
        root.SetVisible(true);
        view = new CViewMonitorNetwork(&root, hub.get());
        root.AddChild(view);
        view->SetRect(CRect(0, 0, 1280, 600));
    }

    void TearDown() override
    {
        if (engine)
            engine->SetProxy(nullptr);
        view = nullptr;
        hub.reset();
        engine.reset();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    bool Until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            engine->RunTick();
            engine->DeliverToProxy();
            engine->DrainInbox();
            usleep(10000);
        }
        return done();
    }

    std::filesystem::path folder;
    widget_test::InstalledResources resources;
    std::unique_ptr<TickingEngine> engine;
    std::unique_ptr<proxytest::TestHub> hub;
    CArea2 root{nullptr, false, 1280, 800};
    CViewMonitorNetwork* view = nullptr;
};

TEST_F(MonitorNetworkTraffic, OscsendArgumentsShowTheirKindTextAndSenderAndThe21stPushesTheOldestOut)
{
    COscManager* osc = engine->GetOscManager();
    ASSERT_NE(osc, nullptr);
    ASSERT_TRUE(Until([&] { return osc->GetState() == CBaseUdpServer::kRunning; }));
    const std::string port = std::to_string(osc->GetPort());
    CViewMonitorOsc* item = view->GetOsc();
    ASSERT_NE(item, nullptr);
    CAreaGrid* in = item->GetInputGrid();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(HeaderOf(item, in, 1), "IP");
    EXPECT_EQ(HeaderOf(item, in, 3), "Type");
    EXPECT_EQ(HeaderOf(item, in, 4), "ARG");

    // One message per argument type oscsend writes, each shown on top as it
    // arrives.
    struct Case
    {
        const char* arguments;
        const char* kind;
        const char* text;
    };
    const Case cases[] = {
        {"f 0.5", "Float", "0.5000"}, {"i 7", "Unsigned", "7"}, {"s hello", "String", "hello"},
        {"T", "Bool", "On"},          {"F", "Bool", "Off"},
    };
    std::uint32_t count = 0;
    for (const Case& c : cases) {
        const std::string address = std::string("/type/") + c.arguments[0];
        ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 " + port + " " + address + " " + c.arguments));
        ++count;
        ASSERT_TRUE(Until([&] { return in->GetRowCount() == count; })) << c.arguments;
        EXPECT_EQ(CellOf(item, in, 2, 0), address);
        EXPECT_EQ(CellOf(item, in, 3, 0), c.kind) << c.arguments;
        EXPECT_EQ(CellOf(item, in, 4, 0), c.text) << c.arguments;
        EXPECT_TRUE(IsLoopbackWithPort(CellOf(item, in, 1, 0))) << CellOf(item, in, 1, 0);
        EXPECT_EQ(CellOf(item, in, 0, 0).size(), 8u) << CellOf(item, in, 0, 0);
    }

    // Twenty-one more: the list keeps the twenty newest, newest on top.
    for (int n = 1; n <= 21; ++n) {
        ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 " + port + " /n/" + std::to_string(n) + " i " + std::to_string(n)));
        ASSERT_TRUE(Until([&] { return CellOf(item, in, 2, 0) == "/n/" + std::to_string(n); })) << n;
    }
    EXPECT_EQ(in->GetRowCount(), 20u);
    EXPECT_EQ(hub->GetOscManager()->GetReceivedCount(), 20u);
    EXPECT_EQ(CellOf(item, in, 2, 0), "/n/21");
    EXPECT_EQ(CellOf(item, in, 4, 0), "21");
    EXPECT_EQ(CellOf(item, in, 2, 19), "/n/2");
}

TEST_F(MonitorNetworkTraffic, ATextFromNcShowsItsFirst31CharactersAndASentTextItsReceiver)
{
    CUdpManager* udp = engine->GetUdpManager();
    ASSERT_NE(udp, nullptr);
    ASSERT_TRUE(Until([&] { return udp->GetState() == CBaseUdpServer::kRunning; }));
    const std::string port = std::to_string(udp->GetPort());
    monitor_test::ClickButton(view->GetButton(CViewMonitorNetwork::kUdp));
    CViewMonitorUdp* item = view->GetUdp();
    ASSERT_NE(item, nullptr);
    CAreaGrid* in = item->GetInputGrid();
    CAreaGrid* out = item->GetOutputGrid();
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(HeaderOf(item, in, 1), "Sender");
    EXPECT_EQ(HeaderOf(item, out, 1), "Receiver");

    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(forty.size(), 40u);
    ASSERT_TRUE(RunCommand("printf '" + forty + "' | nc -u -w1 127.0.0.1 " + port));
    ASSERT_TRUE(Until([&] { return in->GetRowCount() == 1; }));
    EXPECT_EQ(CellOf(item, in, 2, 0), forty.substr(0, 31));
    EXPECT_TRUE(IsLoopbackWithPort(CellOf(item, in, 1, 0))) << CellOf(item, in, 1, 0);

    // A text the UDP part sends: its receiver reads it, the output list
    // shows it with the receiver's address.
    nettest::TestSocket receiver;
    ASSERT_TRUE(receiver.IsBound());
    receiver.SetReceiveTimeout(3000);
    CIpAddress destination;
    destination.SetHostOrder(0x7F000001u);
    destination.SetPort(receiver.GetPort());
    ASSERT_TRUE(udp->SendText(destination, "ANSWER"));
    const std::vector<std::uint8_t> bytes = receiver.Receive();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("ANSWER") + '\0');
    ASSERT_TRUE(Until([&] { return out->GetRowCount() == 1; }));
    EXPECT_EQ(CellOf(item, out, 2, 0), "ANSWER");
    EXPECT_EQ(CellOf(item, out, 1, 0), "127.0.0.1:" + std::to_string(receiver.GetPort()));
    EXPECT_EQ(in->GetRowCount(), 1u);
}

} // namespace
