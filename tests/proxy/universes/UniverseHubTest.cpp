// The universe manager in its engine slot on the real engine thread, reached
// through the proxy hub: level changes come back to the hub, and the steps
// the universe windows record are undone and redone through it.

#include "../ProxyTestSupport.h"

#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Notification.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;

namespace {

// Keeps every macro of object types 39 and 40 the hub hands it.
class RecordingUniverseProxy
{
public:
    void HandleMacro(const CMacro& macro) { received.push_back(macro); }
    std::vector<CMacro> received;
};

// An index0 of -1 names no position, and an Add sent that way goes to the end of the list; the
// recorded undo of the removal passes 1 to put the universe back in the middle.
CMacro ManagerMacro(int32_t command, const CArgument& value = CArgument(), int32_t index0 = -1)
{
    CMacro macro = MakeMacro(EObjectType::UniverseManager, command, index0);
    macro.SetValue(value);
    return macro;
}

CMacro UniverseMacro(int32_t position, int32_t command, const CArgument& value = CArgument())
{
    CMacro macro = MakeMacro(EObjectType::Universe, command, position);
    macro.SetValue(value);
    return macro;
}

class UniverseHubTest : public ::testing::Test
{
protected:
    // Only the universe manager's slot is filled, on the engine side and on the hub side; every
    // other slot stays empty. The engine is declared before the hub, so it exists when the hub
    // takes its address.
    UniverseHubTest()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  return slot == EPartSlot::UniverseManager ? MakeUniverseManagerSlot(owner) : CPartSlot{};
              },
              true)
        , hub(&engine,
              [this](EProxySlot slot, CProxy&) {
                  if (slot != EProxySlot::UniverseManager)
                      return CProxySlot{};
                  // The hub owns and deletes it.
                  proxy = new RecordingUniverseProxy;
                  return MakeProxySlot(proxy);
              })
    {
        engine.SetProxy(&hub);
    }
    // Members are destroyed in reverse order, the hub before the engine, so the engine must let go
    // of the hub first.
    ~UniverseHubTest() override { engine.SetProxy(nullptr); }

    // Runs main-loop frames until a received macro satisfies the test; a
    // lost batch fails instead of hanging.
    bool FramesUntil(const std::function<bool(const CMacro&)>& wanted)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            // Macros that do not match stay in the list and are tested again in the next frame, so
            // the test function must bear repeated calls.
            for (const CMacro& macro : proxy->received)
                if (wanted(macro)) {
                    // Clearing also drops macros that came after the match and ends the life of
                    // the matched one, so a caller must copy what it needs inside its test
                    // function.
                    proxy->received.clear();
                    return true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The engine's answer to one request.
    CArgument Ask(const CMacro& request)
    {
        // An answer is known only by its type, command and index0, so a leftover answer to the
        // same earlier question would pass for the new one.
        proxy->received.clear();
        hub.Send(BatchOf({request}));
        CArgument answer;
        const bool answered = FramesUntil([&](const CMacro& macro) {
            if (macro.GetObjectType() != request.GetObjectType() || macro.GetCommand() != request.GetCommand() ||
                macro.GetIndex0() != request.GetIndex0())
                return false;
            answer = macro.GetValue();
            return true;
        });
        // A function that returns a value cannot use ASSERT; after a timeout the caller goes on
        // with a default CArgument.
        EXPECT_TRUE(answered);
        return answer;
    }

    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        const uint32_t count = Ask(ManagerMacro(ECommand::GetCount)).GetUnsigned();
        for (uint32_t position = 0; position < count; ++position)
            labels.push_back(Ask(UniverseMacro(static_cast<int32_t>(position), ECommand::GetLabel)).GetString());
        return labels;
    }

    // Adds a universe as the universe window does: undone by removing the
    // universe at the position it takes.
    void AddUniverse()
    {
        // The count before the add is the position the new universe takes: with two present, at 0
        // and 1, the third lands at 2 and the undo removes 2.
        const uint32_t count = Ask(ManagerMacro(ECommand::GetCount)).GetUnsigned();
        hub.Send(BatchOf({ManagerMacro(ECommand::Add)},
                         {ManagerMacro(ECommand::Remove, CArgument::CArgumentOfUnsigned(count))}));
    }

    // Must stay above the hub: members are initialised in declaration order, so below it the null
    // initialiser would run last and wipe a pointer stored while the hub was being built.
    RecordingUniverseProxy* proxy = nullptr;
    TestEngine engine;
    TestHub hub;
};

TEST_F(UniverseHubTest, LevelChangesComeBackToTheHub)
{
    AddUniverse();
    CMacro increment = UniverseMacro(0, ECommand::Increment, CArgument::CArgumentOfFloat(7.0f));
    increment.SetIndex1(2);
    hub.Send(BatchOf({increment}));
    CMacro report;
    ASSERT_TRUE(FramesUntil([&](const CMacro& macro) {
        report = macro;
        return macro.GetObjectType() == EObjectType::Universe && macro.GetCommand() == ECommand::Notify &&
               macro.GetValue().GetUnsigned() == CUniverse::kNotifyLevel;
    }));
    EXPECT_EQ(report.GetIndex0(), 0);
    EXPECT_EQ(report.GetIndex1(), 2);
    EXPECT_EQ(report.GetIndex2(), 1);
    const CQuorvixImage levels = report.GetValue2().GetImage();
    ASSERT_EQ(levels.GetWidth(), 128);
    // The level 7 of channel 2 is expected in bits 16 to 23 of the first pixel, 7 << 16 = 458752,
    // which fits four channels packed into a pixel from the low byte up.
    EXPECT_EQ(levels.GetPixelXY(0, 0).GetValue(), 7u << 16);
}

TEST_F(UniverseHubTest, RemovalsAndAddsAreUndoneAndRedoneInPlace)
{
    for (int i = 0; i < 3; ++i)
        AddUniverse();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "universe02", "universe03"}));

    CUniverseAddress connection;
    connection.Parse("10.0.0.7:C");
    CIpAddress destination;
    destination.Parse("2.0.0.1:6454");
    // Sent without an undo part, so these settings are no step of their own: the undo steps are
    // the three adds and the removal.
    hub.Send(BatchOf({UniverseMacro(1, ECommand::SetLabel, CArgument::CArgumentOfString("Middle")),
                      UniverseMacro(1, ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(5)),
                      UniverseMacro(1, ECommand::ccSetConnection, CArgument::CArgumentOfConnection(connection)),
                      UniverseMacro(1, ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(destination)),
                      UniverseMacro(1, ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(true))}));

    // The removal as the universe window records it: re-added at its
    // position, then its settings restored there.
    hub.Send(BatchOf({ManagerMacro(ECommand::Remove, CArgument::CArgumentOfString("middle"))},
                     {ManagerMacro(ECommand::Add, CArgument(), 1),
                      UniverseMacro(1, ECommand::SetLabel, CArgument::CArgumentOfString("Middle")),
                      UniverseMacro(1, ECommand::ccSetConnection, CArgument::CArgumentOfConnection(connection)),
                      UniverseMacro(1, ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(destination)),
                      UniverseMacro(1, ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(5)),
                      UniverseMacro(1, ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(true))}));
    // The removal named "middle" while the label is "Middle", so this also shows that the lookup
    // by label ignores case.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "universe03"}));

    hub.Undo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "Middle", "universe03"}));
    EXPECT_EQ(Ask(UniverseMacro(1, ECommand::ccGetSubnet)).GetUnsigned(), 5u);
    EXPECT_EQ(Ask(UniverseMacro(1, ECommand::ccGetConnection)).GetConnection().ToText(), "10.0.0.7:C");
    EXPECT_TRUE(Ask(UniverseMacro(1, ECommand::ccGetEnableArtNet)).GetBool());
    EXPECT_TRUE(IsSameIpAddress(Ask(UniverseMacro(1, ECommand::ccGetIp)).GetIpAddress(), destination));
    // Not restored: the sACN settings and master keep the new universe's defaults.
    EXPECT_TRUE(Ask(UniverseMacro(1, ECommand::ccGetMaster)).GetBool());

    // The removal finds its universe by label, so redoing it depends on the undo having restored
    // "Middle".
    hub.Redo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "universe03"}));

    // Undoing the adds takes the added universes away again, the newest first.
    hub.Undo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "Middle", "universe03"}));
    // The third add recorded position 2, which is where universe03 stands again now that the
    // removal is undone.
    hub.Undo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "Middle"}));
    // The second add recorded position 1, so it takes away whatever stands there, here the
    // universe since renamed "Middle".
    hub.Undo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01"}));
    // The redone add makes a new universe with a default label; "Middle" does not return, since
    // the settings batch is not part of the step.
    hub.Redo();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"universe01", "universe02"}));
}

} // namespace
