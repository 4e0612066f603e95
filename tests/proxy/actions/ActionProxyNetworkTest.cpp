// An action built only through the show-control proxies, end to end in a
// private network namespace: a UDP list, an action whose trigger value is
// "GO" and a programmer "Clear" task, tried with Fire, clears the programmer,
// and the desk's Art-Net captured and read by tshark carries the dimmers at
// 0; the undo steps then take the list away again.
#include "engine/EndToEndRig.h"
#include "engine/actions/ActionManager.h"
#include "engine/programmer/Programmer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionSlots.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr std::int32_t kUdpSource = 7;
constexpr std::int32_t kProgrammerTask = 19;
constexpr std::int32_t kClearFeature = 2;

class ActionHub : public CProxyStagorin
{
public:
    explicit ActionHub(CEngine* engine)
        : CProxyStagorin(engine, [](EProxySlot slot, CProxy& hub) {
            return slot == EProxySlot::ActionManager ? MakeActionManagerProxySlot(hub) : CProxySlot{};
        })
    {
    }
};

TEST(ActionProxyNetwork, AnActionBuiltThroughTheProxiesClearsTheProgrammerOnFire)
{
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    enginetest::PatchedParts patched;
    auto engine = std::make_unique<TestEngine>(
        enginetest::PatchedPartMaker(patched, {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                               EPartSlot::CommandLine, EPartSlot::ArtNetManager,
                                               EPartSlot::ActionManager, EPartSlot::Programmer}),
        false);
    CProgrammer* programmer = engine->GetProgrammer();
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 4, dimmers, output));

    auto hub = std::make_unique<ActionHub>(engine.get());
    engine->SetProxy(hub.get());
    CPrxActionManager& manager = *hub->GetActionManager();
    // One frame: the engine's tick, then the delivery to the proxies.
    auto until = [&](const std::function<bool()>& condition) {
        return enginetest::TickUntil(*engine, [&] {
            engine->DeliverToProxy();
            return condition();
        });
    };

    manager.AddActionlist(kUdpSource);
    ASSERT_TRUE(until([&] { return manager.GetActionlistCount() == 1; }));
    CPrxActionlist& list = *manager.GetActionlist(0);
    ASSERT_TRUE(until([&] { return list.GetSourceKind() == kUdpSource; }));
    list.AddAction(16, -1);
    ASSERT_TRUE(until([&] { return list.GetActionCount() == 1; }));
    CPrxAction& action = *list.GetAction(0);
    action.SetTriggerValue(CArgument::CArgumentOfString("GO"));
    action.AddTask(kProgrammerTask, -1);
    ASSERT_TRUE(until([&] {
        return action.GetTriggerValue().GetString() == "GO" && action.GetTaskCount() == 1 &&
               action.GetTask(0)->GetKind() == kProgrammerTask;
    }));
    // A feature the task has already is no undo step.
    const bool clearsAlready = action.GetTask(0)->GetFeature() == kClearFeature;
    action.GetTask(0)->SetFeature(kClearFeature);
    ASSERT_TRUE(until([&] { return action.GetTask(0)->GetFeature() == kClearFeature; }));
    const size_t steps = hub->GetUndoCount();
    EXPECT_EQ(steps, clearsAlready ? 4u : 5u);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    enginetest::PostCommandLine(*engine, "1 thru 4 @ 50");
    ASSERT_TRUE(until([&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));

    action.Fire(1.0f);
    EXPECT_EQ(hub->GetUndoCount(), steps);
    ASSERT_TRUE(until([&] { return programmer->IsEmpty(); }));
    ASSERT_TRUE(until([&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    ASSERT_TRUE(enginetest::TickAndWaitForMoreOpDmx(*engine, capture, 3));
    capture.Stop();

    // Every step undone: the task, the value, the action and the list go.
    for (size_t i = 0; i < steps; ++i)
        hub->Undo();
    ASSERT_TRUE(until([&] { return manager.GetActionlistCount() == 0; }));
    EXPECT_EQ(engine->GetActionManager()->GetCount(), 0u);
    engine->SetProxy(nullptr);
    hub.reset();
    engine.reset();

    enginetest::ExpectOpDmxSetThenCleared(capture, dimmers);
}

} // namespace
