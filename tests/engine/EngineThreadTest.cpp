/*
 * Runs an engine on its own thread and checks, from the test thread, what crosses between the two:
 * batches posted in, replies delivered out, and the order of the steps at start and at shutdown.
 * Test parts write their calls into a journal, and the hooks of the recorder and of the parts run
 * test code in the middle of the engine's work. Hooks of the recorder are set before the engine is
 * built, because its thread may tick from then on; hooks of a part can only follow, but come
 * before the first post. What both threads touch directly is atomic, and a test polls or waits on
 * the journal until the engine has got far enough.
 */
#include "TestEngineParts.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace enginetest;

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// Delivers to the collector until it holds the number of batches, at most
// ten seconds.
bool DeliverUntil(CEngine& engine, const BatchCollector& collector, size_t count)
{
    // 2000 rounds of 5 ms make up the ten seconds; time spent in the deliveries comes on top.
    for (int i = 0; i < 2000; ++i) {
        engine.DeliverToProxy();
        // One delivery can hand over several batches, so the count may jump past the wanted
        // number. A caller that needs an exact count checks it afterwards.
        if (collector.Batches().size() >= count)
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class EngineThread : public ::testing::Test
{
protected:
    // The recorder is built on the journal, so the journal has to be declared first. An engine
    // local to a test body is gone before these members are destroyed, so its last calls still
    // find them.
    Journal journal;
    PartRecorder recorder{journal};
    BatchCollector collector;
};

TEST_F(EngineThread, APostedBatchCrossesToTheEngineThreadAndTheReplyComesBack)
{
    std::atomic<std::thread::id> handledOn{};
    recorder.fill = [](EPartSlot slot) { return slot == EPartSlot::UniverseManager; };
    // Pacing by the real clocks: this is the program's own road.
    TestEngine engine(recorder.Factory(), true, CSchedulerTiming::System());
    CTestPart* universes = recorder.Part(EPartSlot::UniverseManager);
    // The order of adding gives the index: "Stage left" becomes universe 0 and "Stage right"
    // universe 1.
    for (const char* label : {"Stage left", "Stage right"}) {
        CTestPart* universe = universes->AddChild(EObjectType::Universe, label);
        universe->onMacro = [&handledOn](CTestPart& self, const CMacro& macro) {
            handledOn = std::this_thread::get_id();
            if (macro.GetCommand() == ECommand::GetLabel)
                self.Reply(macro, CArgument::CArgumentOfString(self.GetName()));
        };
    }
    universes->onMacro = [](CTestPart& self, const CMacro& macro) {
        if (macro.GetObjectType() == EObjectType::UniverseManager && macro.GetCommand() == ECommand::GetCount)
            self.Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(self.children.size())));
    };
    engine.SetProxy(&collector);

    // Three macros but two replies: the count, and the label of universe 1. There are only two
    // universes, so index 5 reaches none and nothing answers it.
    engine.Post(BatchOf({MakeMacro(EObjectType::UniverseManager, ECommand::GetCount),
                         MakeMacro(EObjectType::Universe, ECommand::GetLabel, 1),
                         MakeMacro(EObjectType::Universe, ECommand::GetLabel, 5)}));
    ASSERT_TRUE(DeliverUntil(engine, collector, 2));

    const std::vector<CMacroBatch> replies = collector.Batches();
    // The wait ends at two or more; this rejects a third batch. Each reply comes in a batch of its
    // own, in the order of the questions.
    ASSERT_EQ(replies.size(), 2u);
    const CMacro count = replies[0].Get(0);
    EXPECT_EQ(count.GetObjectType(), EObjectType::UniverseManager);
    EXPECT_EQ(count.GetCommand(), ECommand::GetCount);
    EXPECT_EQ(count.GetValue().GetUnsigned(), 2u);
    const CMacro label = replies[1].Get(0);
    EXPECT_EQ(label.GetObjectType(), EObjectType::Universe);
    EXPECT_EQ(label.GetIndex0(), 1);
    EXPECT_EQ(label.GetValue().GetString(), "Stage right");
    EXPECT_NE(handledOn.load(), std::this_thread::get_id());
    // The counter goes by batches, not by macros: the three macros above were one post.
    EXPECT_EQ(engine.GetReceivedBatchCount(), 1u);
}

TEST_F(EngineThread, ManyBatchesArriveInTheOrderPosted)
{
    recorder.fill = [](EPartSlot slot) { return slot == EPartSlot::Programmer; };
    TestEngine engine(recorder.Factory(), true, CSchedulerTiming::System());
    // Index 0 serves as the sequence number, so the journal shows the order of handling as seen:0,
    // seen:1 and so on.
    recorder.Part(EPartSlot::Programmer)->onMacro = [this](CTestPart&, const CMacro& macro) {
        journal.Add("seen:" + std::to_string(macro.GetIndex0()));
    };
    constexpr size_t kCount = 2000;
    for (size_t i = 0; i < kCount; ++i) {
        engine.Post(BatchOf({MakeMacro(EObjectType::Programmer, ECommand::Refresh, static_cast<int32_t>(i))}));
        if (i % 100 == 0)
            std::this_thread::sleep_for(1ms); // spread over several ticks
    }
    // The journal also holds entries of other kinds, so only those that begin with the prefix are
    // counted. Calling rfind with position 0 can match at the very start only, and the bool adds 0
    // or 1.
    ASSERT_TRUE(journal.WaitFor([&](const Names& entries) {
        size_t count = 0;
        for (const std::string& e : entries)
            count += e.rfind("seen:", 0) == 0;
        return count == kCount;
    }));
    // With gives the entries without their prefix, so plain numbers are expected here.
    Names expected;
    for (size_t i = 0; i < kCount; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(journal.With("seen:"), expected);
    EXPECT_EQ(engine.GetReceivedBatchCount(), static_cast<uint32_t>(kCount));
}

TEST_F(EngineThread, PostingDoesNotWaitForADispatchInProgress)
{
    std::atomic<bool> inDispatch{false};
    std::atomic<bool> release{false};
    recorder.fill = [](EPartSlot slot) { return slot == EPartSlot::Programmer; };
    TestEngine engine(recorder.Factory(), true, CSchedulerTiming::System());
    recorder.Part(EPartSlot::Programmer)->onMacro = [&](CTestPart&, const CMacro& macro) {
        // Only the macro with index 0 is held. The second one has to pass straight through, and
        // both are counted at the end.
        if (macro.GetIndex0() != 0)
            return;
        inDispatch = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    };
    engine.Post(BatchOf({MakeMacro(EObjectType::Programmer, ECommand::Refresh, 0)}));
    while (!inDispatch)
        std::this_thread::sleep_for(1ms);
    // The engine thread is inside the dispatch: a post that had to wait for
    // it would never return, as the dispatch waits for this thread.
    engine.Post(BatchOf({MakeMacro(EObjectType::Programmer, ECommand::Refresh, 1)}));
    // Released only after the second post has returned; released any earlier, the test would not
    // show that posting gets by without the dispatch ending.
    release = true;
    EXPECT_TRUE(journal.WaitFor([](const Names& entries) {
        int count = 0;
        for (const std::string& e : entries)
            count += e.rfind("macro:Programmer", 0) == 0;
        return count == 2;
    }));
}

TEST_F(EngineThread, TheEngineKeepsSendingWhileADeliveryIsInProgress)
{
    std::atomic<int> ticks{0};
    recorder.fill = [](EPartSlot slot) { return slot == EPartSlot::UniverseManager; };
    // Every tick of the universe manager sends one batch, so the number of ticks is also a lower
    // bound for the number of batches queued.
    recorder.during = [&](EPartSlot, const std::string& call) {
        if (call == "tick:UniverseManager") {
            CMacroBatch batch = BatchOf({MakeMacro(EObjectType::UniverseManager, ECommand::GetCount)});
            recorder.Part(EPartSlot::UniverseManager)->SendBatch(batch);
            ++ticks; // counted once the batch is queued
        }
    };
    TestEngine engine(recorder.Factory(), true, CSchedulerTiming::System());

    // A receiver that holds the first delivery until the engine has ticked
    // and sent again: if the engine waited for the delivery, it never would.
    class Holding : public CBatchReceiver
    {
    public:
        explicit Holding(std::atomic<int>& ticks)
            : m_ticks(ticks)
        {
        }
        void Receive(const CMacroBatch&) override
        {
            ++received;
            // Only the first delivery is held; the later ones return at once, or each would wait
            // for three more ticks. The wait gives up after about ten seconds, and ticksWhileHeld
            // then shows how far the engine got.
            if (received == 1) {
                const int start = m_ticks;
                for (int i = 0; i < 2000 && m_ticks < start + 3; ++i)
                    std::this_thread::sleep_for(5ms);
                ticksWhileHeld = m_ticks - start;
            }
        }
        int received = 0;
        int ticksWhileHeld = 0;

    private:
        std::atomic<int>& m_ticks;
    } holding(ticks);

    engine.SetProxy(&holding);
    // A tick is counted after its batch is queued, so once the counter leaves 0 the delivery below
    // has something to hand over.
    for (int i = 0; i < 2000 && ticks == 0; ++i)
        std::this_thread::sleep_for(5ms);
    engine.DeliverToProxy();
    EXPECT_GE(holding.ticksWhileHeld, 3);
    engine.DeliverToProxy();
    // One batch from the held delivery and at least three sent while it was held make four.
    EXPECT_GE(holding.received, 4);
}

TEST_F(EngineThread, TheThreadLoadsFirstAndShutsDownAfterItsLastTick)
{
    std::atomic<bool> ticked{false};
    // PersManager is the last part to tick, as the end of this test checks, so its entry means
    // that a whole tick has run.
    recorder.during = [&](EPartSlot, const std::string& call) {
        if (call == "tick:PersManager")
            ticked = true;
    };
    auto engine = std::make_unique<TestEngine>(recorder.Factory(), true, CSchedulerTiming::System());
    for (int i = 0; i < 2000 && !ticked; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(ticked);
    // Destroying the engine runs the exit steps. The journal belongs to the fixture and outlives
    // it, so it is read afterwards, when the engine writes no more.
    engine.reset();

    const Names entries = journal.Entries();
    auto at = [&](const std::string& text) { return journal.IndexOf(text); };
    const Names start = {"react:Options SelectLanguage - 0", "react:ColourManager LoadLibrary - 0",
                         "react:GoboManager LoadLibrary - 0", "react:PersManager LoadLibrary - 0",
                         "react:FileManager OpenLastShow - 0"};
    // Comparing each neighbouring pair is enough to fix the order of the whole list.
    for (size_t i = 0; i + 1 < start.size(); ++i)
        EXPECT_LT(at(start[i]), at(start[i + 1])) << start[i];
    EXPECT_LT(at(start.back()), at("tick:AstronomicClock"));

    const Names finish = {"react:ActionManager RaiseShutdownTrigger - 0", "react:Options SaveOptionsIfModified - 0",
                          "react:FileManager SaveShow - 0", "react:FixtureManager ClearFixtures - 0",
                          "clear:Matrix", "delete:AstronomicClock"};
    for (size_t i = 0; i + 1 < finish.size(); ++i)
        EXPECT_LT(at(finish[i]), at(finish[i + 1])) << finish[i];
    // The last tick was whole, and nothing ticked after the exit steps began.
    long lastTick = -1;
    // Keeps the position of the last tick entry; it stays -1 if nothing ticked.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rfind("tick:", 0) == 0)
            lastTick = static_cast<long>(i);
    EXPECT_EQ(entries[static_cast<size_t>(lastTick)], "tick:PersManager");
    EXPECT_LT(lastTick, at(finish.front()));
}

TEST_F(EngineThread, DeletingMidTickLetsTheTickFinishFirst)
{
    std::atomic<bool> holding{false};
    // The hook runs on the engine thread inside the tick. The flag lets it act once: later ticks,
    // if there are any, pass straight through.
    recorder.during = [&](EPartSlot slot, const std::string& call) {
        if (call != "tick:ActionManager" || holding)
            return;
        holding = true;
        // Stay inside the tick until the engine is being deleted.
        const auto* owner = static_cast<const CEngine*>(recorder.Part(slot)->GetParent());
        // IsClosing turns true through the delete on the test thread, so the two meet while this
        // tick is half done. The limit of about ten seconds keeps a failure from hanging the test.
        for (int i = 0; i < 10000 && !owner->IsClosing(); ++i)
            std::this_thread::sleep_for(1ms);
        journal.Add("resumed");
    };
    auto* engine = new TestEngine(recorder.Factory(), true);
    for (int i = 0; i < 2000 && !holding; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(holding);
    // The engine thread is still in ActionManager's tick here. The delete has to let that tick go
    // on to its end before it runs the exit steps and clears the parts.
    delete engine;

    const long resumed = journal.IndexOf("resumed");
    ASSERT_GE(resumed, 0);
    const Names entries = journal.Entries();
    // The rest of that tick, in order, then the exit steps, then clearing.
    Names after(entries.begin() + resumed + 1, entries.end());
    ASSERT_GE(after.size(), 2u);
    // AudioInManager ticks next after ActionManager, so its entry directly follows the mark.
    EXPECT_EQ(after.front(), "tick:AudioInManager");
    const auto finishing = std::find(after.begin(), after.end(), "react:ActionManager RaiseShutdownTrigger - 0");
    ASSERT_NE(finishing, after.end());
    // The entry just before the first exit step must be the last part of a tick, which shows that
    // the tick was not cut short.
    EXPECT_EQ(*(finishing - 1), "tick:PersManager");
    const auto clearing = std::find(after.begin(), after.end(), "clear:Matrix");
    EXPECT_LT(finishing, clearing);
}

} // namespace
