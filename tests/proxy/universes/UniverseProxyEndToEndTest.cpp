// The universe proxies as the program builds them, over the real engine
// thread and the hub: universes added, levels written, universes removed
// and brought back by undo with all their settings.

#include "../ProxyTestSupport.h"

#include "engine/universes/UniverseManagerSlot.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace proxytest;

namespace {

// Drives the universe manager in a running engine through proxy objects, with raw macros used only
// to write levels. Calls on the manager and its universes go out through the hub, and the results
// come back while FramesUntil delivers and ticks. The tests therefore wait until the proxies show
// a result before they rely on it. Undo and redo run through the same hub, so they are checked by
// the same kind of wait.
class UniverseProxyEndToEndTest : public ::testing::Test
{
protected:
    // The order of the members matters: the hub needs the engine's address, and the manager
    // reference is taken from the finished hub, which must have built a universe manager for it.
    UniverseProxyEndToEndTest()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  return slot == EPartSlot::UniverseManager ? MakeUniverseManagerSlot(owner) : CPartSlot{};
              },
              true)
        , hub(&engine, ProxyFactory())
        , manager(*hub.GetUniverseManager())
    {
        engine.SetProxy(&hub);
    }
    ~UniverseProxyEndToEndTest() override { engine.SetProxy(nullptr); }

    // Runs main-loop frames until the condition holds; gives up after a while.
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            // Checked after a frame and not before, so at least one frame runs even if the
            // condition already holds.
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // A position with no universe yet counts as a mismatch, which lets a wait ask for a label
    // before the universe has arrived.
    bool LabelIs(int32_t position, const std::string& label)
    {
        const CPrxUniverse* universe = manager.GetUniverse(position);
        return universe && universe->GetLabel() == label;
    }

    TestEngine engine;
    TestHub hub;
    CPrxUniverseManager& manager;
};

TEST_F(UniverseProxyEndToEndTest, LevelsWrittenOnTheEngineReachTheProxyChannelByChannel)
{
    manager.Add();
    manager.Add();
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 2 && LabelIs(1, "universe02"); }));

    CPrxUniverse& universe = *manager.GetUniverse(1);
    CountingObserver observer;
    // Attached after the adds have settled, so that the exact list of events compared below holds
    // nothing but the level changes.
    observer.Observe(&universe);
    CMacro increment = MakeMacro(EObjectType::Universe, ECommand::Increment, 1);
    increment.SetIndex1(9);
    increment.SetValue(CArgument::CArgumentOfFloat(33.0f));
    CMacro other = increment;
    other.SetIndex1(12);
    other.SetValue(CArgument::CArgumentOfFloat(4.0f));
    // Both increments travel in one batch, since the test expects their changes to be reported
    // together.
    hub.Send(BatchOf({increment, other}));
    ASSERT_TRUE(FramesUntil([&] { return universe.GetLevel(12) == 4; }));
    EXPECT_EQ(universe.GetLevel(9), 33);
    EXPECT_EQ(universe.GetLevel(10), 0);
    // Both changes of the tick came as one range: every channel in it was told.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1209, 1210, 1211, 1212}));
    EXPECT_EQ(manager.GetUniverse(0)->GetLevel(9), 0);
}

TEST_F(UniverseProxyEndToEndTest, UndoingARemovalBringsTheUniverseBackWithItsSacnSettings)
{
    manager.Add();
    manager.Add();
    manager.Add();
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 3 && LabelIs(2, "universe03"); }));

    CPrxUniverse* middle = manager.GetUniverse(1);
    middle->SetLabel("Middle");
    middle->SetSacnEnabled(true);
    middle->SetSacnUniverse(9);
    middle->SetMaster(false);
    ASSERT_TRUE(FramesUntil([&] {
        return middle->GetLabel() == "Middle" && middle->GetSacnEnabled() && middle->GetSacnUniverse() == 9 &&
               !middle->GetMaster();
    })) << middle->GetLabel() << middle->GetSacnEnabled() << middle->GetSacnUniverse() << middle->GetMaster();

    // The pointer is not used after this; the undo check fetches the universe at position 1
    // afresh.
    manager.Remove(middle);
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 2 && LabelIs(1, "universe03"); }));

    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] {
        const CPrxUniverse* back = manager.GetUniverse(1);
        return manager.GetCount() == 3 && back && back->GetLabel() == "Middle" && back->GetSacnEnabled() &&
               back->GetSacnUniverse() == 9 && !back->GetMaster() && LabelIs(2, "universe03");
    }));

    hub.Redo();
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 2 && LabelIs(1, "universe03"); }));
}

TEST_F(UniverseProxyEndToEndTest, UndoingTwoPastesRemovesBoth)
{
    manager.Add();
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 1 && LabelIs(0, "universe01"); }));
    std::vector<CBaseUniverse> records(2);
    records[0] = CBaseUniverse::CBaseUniverseOfProxy(*manager.GetUniverse(0));
    records[1] = records[0];
    manager.Paste(records);
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 3; }));
    // One undo must take back both records. With the pasted universes at 1 and 2, removing 1 first
    // would shift the other down to 1, and a removal at 2 would then miss it.
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return manager.GetCount() == 1; }));
}

} // namespace
