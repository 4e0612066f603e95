// A Pindle's serial port in the show control of a whole engine, ticked on
// the test's thread, against a simulated Pindle2 in a private network: a
// line the port receives fires an action of a "Serial" list named after the
// controller, whose task answers through the same port; the answer reaches
// the controller and the user interface hears it as sent.
#include "engine/controllers/ControllerRig.h"

#include "../TestEngineParts.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTaskSerialPort.h"
#include "engine/actions/Actionlist.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using enginetest::TestEngine;

// The source the action list is added under. A Pindle's serial events carry the same number as
// their source kind.
constexpr std::int32_t kSourceSerial = 9;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

TEST(PindleShowControl, ALineReceivedFiresATaskThatAnswersThroughTheSerialPort)
{
    if (!vessarig::EnterControllerNetwork())
        GTEST_SKIP() << "no private network namespace";
    CControllerSimulator simulator;
    simulator.ListenForBroadcasts("127.255.255.255");
    simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.7"));
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    // The host settings are in place before the engine and its parts exist. They outlive the
    // engine, so the end of the test puts default ones back. The loopback broadcast address keeps
    // discovery inside the test's own network.
    CVessaHost host;
    host.broadcasts = {Address("127.255.255.255")};
    host.discovery = true;
    SetVessaHost(host);
    // Declared outside the engine's block so that it outlives the engine, which delivers to it.
    enginetest::BatchCollector hub;
    {
        // Makes the two parts this path needs, the controller manager and the action manager, and
        // leaves the other slots empty.
        TestEngine engine(
            [](EPartSlot slot, CEngine& owner) -> CPartSlot {
                return slot == EPartSlot::VessaManager || slot == EPartSlot::ActionManager
                           ? TestEngine::MakeProgramPart(slot, owner)
                           : CPartSlot{};
            },
            false, CSchedulerTiming::System());
        engine.SetProxy(&hub);
        // Each round ticks, delivers to the proxy and then tests the condition, so the condition
        // sees that round's results. After ten seconds it gives false, which fails the assertion
        // around it instead of hanging the test.
        const auto tickUntil = [&](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                engine.RunTick();
                engine.DeliverToProxy();
                if (done())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };

        // "PING" from the Pindle2 sends "PONG" back through its serial port.
        CActionlist* list = engine.GetActionManager()->Add(kSourceSerial, -1, true);
        // The list names the controller with its port, while the task below names the same
        // controller by address alone.
        list->SetIdentifier(CArgument::CArgumentOfIpAddress(Address("127.0.0.7:16946")));
        CAction* action = list->AddAction(16, -1, true);
        CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
        // The trigger compares the text without its line end, so "PING" matches although
        // "PING\r\n" arrives.
        trigger.SetValue(CArgument::CArgumentOfString("PING"));
        action->SetTrigger(trigger, true);
        CActionTask* task = action->AddTask(CActionTaskSerialPort::kKind, -1, true);
        task->SetIdentifier(CArgument::CArgumentOfIpAddress(Address("127.0.0.7")));
        task->SetArgument1(CArgument::CArgumentOfString("PONG"));

        CVessaManager* manager = engine.GetVessaManager();
        // Being listed shows that the controller was found, and the logged request shows that its
        // driver is talking to it. Serial input is pushed only after both.
        ASSERT_TRUE(tickUntil([&] { return manager->GetCount() == 1 && simulator.CountRequests(0, 204) > 0; }));
        // The line is split across two pushes to show that the driver joins the pieces. "OTHER" is
        // received as well but matches no trigger, so it brings no second answer.
        ASSERT_TRUE(simulator.PushSerialInput(0, "PIN"));
        ASSERT_TRUE(simulator.PushSerialInput(0, "G\r\nOTHER\r\n"));
        ASSERT_TRUE(tickUntil([&] { return !simulator.GetOutputs(0).serialSent.empty(); }));
        // The line may have arrived more than once, as in "PONG\r\nPONG\r\n", when an answer was
        // slow. A plain comparison would then fail.
        EXPECT_TRUE(vessarig::SentAgainAndAgain(simulator.GetOutputs(0).serialSent, "PONG\r\n"))
            << simulator.GetOutputs(0).serialSent;

        // The user interface heard both lines received and the one sent.
        std::vector<std::string> received, sent;
        ASSERT_TRUE(tickUntil([&] {
            // The batches are read from the first one again on each round, so without clearing,
            // lines already counted would be counted twice.
            received.clear();
            sent.clear();
            for (const CMacroBatch& batch : hub.Batches())
                for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
                    const CMacro& macro = batch.Get(i);
                    if (macro.GetObjectType() != EObjectType::Vessa)
                        continue;
                    if (macro.GetCommand() == ECommand::ccSerialReceived)
                        received.push_back(macro.PeekValue().GetString());
                    if (macro.GetCommand() == ECommand::ccSerialSent)
                        sent.push_back(macro.PeekValue().GetString());
                }
            return received.size() == 2 && sent.size() == 1;
        }));
        EXPECT_EQ(received, (std::vector<std::string>{"PING", "OTHER"}));
        EXPECT_EQ(sent, (std::vector<std::string>{"PONG"}));
        // Detaches the collector before the engine goes. The engine in turn ends with this block,
        // before the host is reset and the simulator stops.
        engine.SetProxy(nullptr);
    }
    SetVessaHost(CVessaHost{});
    simulator.Stop();
}

} // namespace
