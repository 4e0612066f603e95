// Show control reaching outside the desk, end to end on the engine's own
// thread in a private network namespace: an OSC message from oscsend fires
// an action whose tasks set a DMX channel and send OSC and UDP; a UDP text
// from netcat clears the programmer; a touch-panel "perform" sets a channel
// on the next tick; the OSC message is forwarded as well. What leaves the
// desk is read back by tshark's Art-Net dissector, oscdump and a socket.
#include "../EndToEndRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskDmx.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/actions/ActionTaskUdp.h"
#include "engine/actions/Actionlist.h"
#include "engine/network/OscManager.h"
#include "engine/network/TouchManager.h"
#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"
#include "engine/programmer/Programmer.h"
#include "utils/actions/ActionNames.h"
#include "engine/universes/Universe.h"
#include "utils/fixtures/FixtureAddress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint16_t kOscChannel = 500;
constexpr uint16_t kTouchChannel = 501;

// The engine with its thread started only once the show is set up.
class ThreadedEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::StartThread;
};

// Two bytes of the hexadecimal payload of an OpDmx: the channel's level.
std::string LevelAt(const std::string& payload, uint32_t channel)
{
    const size_t at = 36 + 2 * (channel - 1);
    return payload.size() >= at + 2 ? payload.substr(at, 2) : std::string();
}

CArgument Endpoint(uint16_t port)
{
    CIpAddress address;
    address.SetHostOrder(0x7F000001u);
    address.SetPort(port);
    return CArgument::CArgumentOfIpAddress(address);
}

CAction* StringAction(CActionlist* list, const std::string& text)
{
    CAction* action = list->AddAction(16, -1, false);
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfString(text));
    action->SetTrigger(trigger, true);
    return action;
}

TEST(ActionOutputEndToEnd, OscUdpAndTouchInputFireTasksWhoseOutputToolsReadBack)
{
    for (const char* tool : {"oscsend", "oscdump", "nc"})
        if (!RunCommand(std::string("command -v ") + tool + " >/dev/null"))
            GTEST_SKIP() << tool << " is not installed";
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("output-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    enginetest::PatchedParts patched;
    COptions* options = nullptr;
    auto engine = std::make_unique<ThreadedEngine>(
        enginetest::PatchedPartMaker(patched,
                                     {EPartSlot::GroupManager, EPartSlot::SelectionFixture, EPartSlot::CommandLine,
                                      EPartSlot::ArtNetManager, EPartSlot::ActionManager, EPartSlot::OscManager,
                                      EPartSlot::UdpManager, EPartSlot::TouchManager, EPartSlot::Programmer},
                                     [&](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                         if (slot != EPartSlot::Options)
                                             return;
                                         COptionsHost host;
                                         host.dataDirectory = folder.string();
                                         options = new COptions(&owner, host);
                                         part.object = options;
                                         part.part = options;
                                         part.destroy = [options] { delete options; };
                                     }),
        false, CSchedulerTiming::System());
    CProgrammer* programmer = engine->GetProgrammer();

    // Set up on this thread before the engine's own starts: four spots at
    // 50 % from the command line, universe 1 out to loopback.
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 4, dimmers, output));
    for (uint32_t start : dimmers)
        ASSERT_LT(start + 1, kOscChannel) << "the task channels lie beyond the patch";
    enginetest::PostCommandLine(*engine, "1 thru 4 @ 50");
    ASSERT_TRUE(enginetest::TickUntil(
        *engine, [&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));

    uint16_t echoPort = 0;
    uint16_t forwardPort = 0;
    {
        TestSocket first;
        TestSocket second;
        echoPort = first.GetPort();
        forwardPort = second.GetPort();
    }
    TestSocket udpTarget;
    ASSERT_TRUE(udpTarget.IsBound());
    ASSERT_NE(options, nullptr);
    options->AddOscForwardAddress();
    options->SetOscForwardAddress(0, Endpoint(forwardPort).GetIpAddress());
    options->SetForwardOsc(true);

    CActionManager* actions = engine->GetActionManager();
    ASSERT_NE(actions, nullptr);
    // OSC "/cue": channel 500 from the value, the value on to oscdump as
    // "/echo", and the text "fired" over UDP.
    CActionlist* oscList = actions->Add(COscManager::kSourceKind, -1, false);
    CAction* cue = StringAction(oscList, "/cue");
    CActionTask* dmx = cue->AddTask(CActionTaskDmx::kKind, -1, false);
    ASSERT_NE(dmx, nullptr);
    dmx->SetFunction(TaskFunction::Control);
    dmx->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(0, kOscChannel)));
    CActionTask* echo = cue->AddTask(CActionTaskOsc::kKind, -1, false);
    echo->SetFeature(CActionTaskOsc::kFeatureFloat);
    echo->SetFunction(TaskFunction::Control);
    echo->SetIdentifier(Endpoint(echoPort));
    echo->SetArgument1(CArgument::CArgumentOfString("/echo"));
    CActionTask* fired = cue->AddTask(CActionTaskUdp::kKind, -1, false);
    fired->SetIdentifier(Endpoint(udpTarget.GetPort()));
    fired->SetArgument1(CArgument::CArgumentOfString("fired"));
    // UDP "blackout": the programmer is cleared.
    CActionlist* udpList = actions->Add(CUdpManager::kSourceKind, -1, false);
    CActionTask* clear = StringAction(udpList, "blackout")->AddTask(19, -1, false);
    ASSERT_NE(clear, nullptr);
    clear->SetFeature(2);
    // Touch panel: channel 501 from the performed value.
    CActionlist* touchList = actions->Add(0, -1, false);
    CAction* fader = touchList->AddAction(16, -1, false);
    fader->SetFlank(TriggerFlank::Change);
    CActionTask* touchDmx = fader->AddTask(CActionTaskDmx::kKind, -1, false);
    touchDmx->SetFunction(TaskFunction::Control);
    touchDmx->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(0, kTouchChannel)));
    enginetest::RunTicks(*engine, 4);

    const std::string echoDump = (folder / "echo.txt").string();
    const std::string forwardDump = (folder / "forward.txt").string();
    RunCommand("(timeout 30 oscdump -L " + std::to_string(echoPort) + " > " + echoDump + " 2>&1 &)");
    RunCommand("(timeout 30 oscdump -L " + std::to_string(forwardPort) + " > " + forwardDump + " 2>&1 &)");
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    engine->StartThread();
    // From here on only the engine thread touches the parts.
    ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 8000 /cue f 1"));
    TestSocket panel;
    const std::string perform = "action_touch 0 0 perform Float 0.5";
    ASSERT_TRUE(panel.SendTo(std::vector<uint8_t>(perform.begin(), perform.end()), CTouchManager::kPort));
    ASSERT_TRUE(RunCommand("printf 'blackout' | nc -u -w1 127.0.0.1 7000"));

    // The UDP task's text, with its closing zero byte.
    udpTarget.SetReceiveTimeout(10000);
    const std::vector<uint8_t> text = udpTarget.Receive();
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("fired") + '\0');
    auto dumped = [](const std::string& file, const std::string& line) {
        std::string content;
        WaitFor(
            [&] {
                content.clear();
                RunCommand("cat " + file, &content);
                return content.find(line) != std::string::npos;
            },
            10000);
        return content;
    };
    EXPECT_NE(dumped(echoDump, "/echo f 1.000000").find("/echo f 1.000000"), std::string::npos);
    EXPECT_NE(dumped(forwardDump, "/cue f 1.000000").find("/cue f 1.000000"), std::string::npos);

    // The desk's OpDmx of universe 0 comes to carry channel 500 at 255,
    // channel 501 at 127 and the dimmers at 0.
    auto settled = [&](const std::string& payload) {
        if (LevelAt(payload, kOscChannel) != "ff" || LevelAt(payload, kTouchChannel) != "7f")
            return false;
        for (uint32_t start : dimmers)
            if (LevelAt(payload, start) != "00")
                return false;
        return true;
    };
    const std::string filter = "-Y 'artnet.output.universe == 0 && ip.src == 127.0.0.1'";
    const bool reached = WaitFor(
        [&] {
            for (const std::string& line : capture.Fields(filter, {"udp.payload"}))
                if (settled(line))
                    return true;
            return false;
        },
        20000);
    capture.Stop();
    engine.reset();
    EXPECT_TRUE(reached) << "no OpDmx with the task levels and the dimmers cleared";

    // Tshark's dissector agrees on the opcode and length of what was read.
    const auto lines = capture.Fields(filter, {"artnet.header.opcode", "artnet.output.length"});
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line, "0x5000\t512");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
