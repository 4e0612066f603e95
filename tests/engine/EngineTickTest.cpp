/*
 * Builds the engine without a thread, so that it moves only when a test calls it, and checks the
 * work a tick does at intervals, the time each part is given, and the start and finish steps. A
 * hook notes every reaction together with the number of the tick it fell in, and TicksOf turns
 * these notes back into tick numbers. Answers to the engine's queries are set before Start where a
 * test needs them. One tick stands for 0.025 seconds, which the expected numbers build on.
 */
#include "TestEngineParts.h"

#include <gtest/gtest.h>

#include <set>

using namespace enginetest;

namespace {

using Names = std::vector<std::string>;

// Drives the tick by hand and notes at which tick each event happened.
class EngineTick : public ::testing::Test
{
protected:
    // The hook is in place before the engine is built, so no reaction goes unnoted. A test may
    // call this again after it has let go of the previous engine.
    void Start()
    {
        recorder.during = [this](EPartSlot, const std::string& call) {
            // The prefix has six characters; what is stored reads like "401 FileManager SaveShow -
            // 0".
            if (call.rfind("react:", 0) == 0)
                events.push_back(std::to_string(tick) + " " + call.substr(6));
        };
        engine = std::make_unique<TestEngine>(recorder.Factory(), false);
    }

    void RunTicks(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Raised before the tick runs, so the first tick is number 1.
            ++tick;
            engine->RunTick();
        }
    }

    std::vector<int> TicksOf(const std::string& event) const
    {
        std::vector<int> ticks;
        for (const std::string& entry : events) {
            // Only the first blank separates the number, as event names contain blanks too. In
            // "401 FileManager SaveShow - 0" it is at 3: the name is compared from 4 on, and 401
            // is returned.
            const size_t blank = entry.find(' ');
            if (entry.compare(blank + 1, std::string::npos, event) == 0)
                ticks.push_back(std::stoi(entry.substr(0, blank)));
        }
        return ticks;
    }

    Journal journal;
    PartRecorder recorder{journal};
    std::unique_ptr<TestEngine> engine;
    int tick = 0;
    std::vector<std::string> events;
};

TEST_F(EngineTick, SavesEveryTenSecondsOfTicks)
{
    struct Case {
        double autoSave;
        std::vector<int> showSaves;
    };
    // Ten seconds are 400 ticks of 0.025, and the save comes one tick later, at 401. The next
    // follows 401 ticks after that, at 802 and not 801, so the count starts again from zero and
    // carries nothing over.
    const std::vector<Case> cases = {
        {1.0, {401, 802}},
        {0.0, {}}, // the options are saved all the same
    };
    for (const Case& c : cases) {
        // Both cases share the fixture, so the notes and the tick number have to start afresh, or
        // the second case would count on from 802.
        events.clear();
        tick = 0;
        recorder.answer = [&c](EPartSlot slot, EEngineQuery query) {
            return slot == EPartSlot::Options && query == EEngineQuery::AutoSave ? c.autoSave : 0.0;
        };
        Start();
        RunTicks(802);
        EXPECT_EQ(TicksOf("FileManager SaveShow - 0"), c.showSaves) << c.autoSave;
        EXPECT_EQ(TicksOf("Options SaveOptionsIfModified - 0"), (std::vector<int>{401, 802})) << c.autoSave;
        engine.reset();
    }
}

TEST_F(EngineTick, TheShowIsSavedBeforeTheOptions)
{
    recorder.answer = [](EPartSlot, EEngineQuery query) { return query == EEngineQuery::AutoSave ? 1.0 : 0.0; };
    Start();
    RunTicks(401);
    // With a single save of the options in the journal, the comparison of positions below can only
    // mean that one.
    EXPECT_EQ(journal.With("react:Options Save").size(), 1u);
    EXPECT_LT(journal.IndexOf("react:FileManager SaveShow - 0"),
              journal.IndexOf("react:Options SaveOptionsIfModified - 0"));
    // The saves come after every part has ticked.
    EXPECT_LT(journal.IndexOf("tick:FileManager"), journal.IndexOf("react:FileManager SaveShow - 0"));
}

TEST_F(EngineTick, ClockTriggersEveryHalfSecond)
{
    Start();
    RunTicks(100);
    // The accumulator must exceed half a second: tick 21 first, then every 20.
    EXPECT_EQ(TicksOf("ActionManager RaiseClockTriggers - 0"), (std::vector<int>{21, 41, 61, 81}));
}

TEST_F(EngineTick, ClockTickKeepsTheExcess)
{
    Start();
    engine->ClockTick(0.4);
    engine->ClockTick(0.4); // 0.8: raised, 0.3 kept
    engine->ClockTick(0.15); // 0.45: not yet
    engine->ClockTick(0.1); // 0.55: raised
    engine->ClockTick(1.6); // 1.65: raised once only
    engine->ClockTick(0.0); // 1.15: raised, the backlog paid one per call
    // No tick is run here, so the four come from the six direct calls alone: the second, fourth,
    // fifth and sixth.
    EXPECT_EQ(journal.With("react:ActionManager RaiseClockTriggers").size(), 4u);
}

TEST_F(EngineTick, TheRecordedPartsAdvanceByTheRecordersPeriod)
{
    const std::set<EPartSlot> recorded = {EPartSlot::AudioInManager, EPartSlot::TempoClock,
                                          EPartSlot::PlaybackManager, EPartSlot::Matrix, EPartSlot::FixtureManager};
    struct Case {
        double recording;
        double expected;
    };
    const std::vector<Case> cases = {
        {1.0 / 30.0, 1.0 / 30.0},
        {0.0, 0.025}, // not recording
    };
    for (const Case& c : cases) {
        recorder.answer = [&c](EPartSlot slot, EEngineQuery query) {
            return slot == EPartSlot::Dumper && query == EEngineQuery::RecordingPeriod ? c.recording : 0.0;
        };
        Start();
        RunTicks(1);
        for (size_t i = 0; i < kPartSlotCount; ++i) {
            const auto slot = static_cast<EPartSlot>(i);
            // Slots whose part did not tick have no time to compare.
            if (journal.IndexOf(std::string("tick:") + SlotName(slot)) < 0)
                continue;
            EXPECT_DOUBLE_EQ(recorder.LastTickSeconds(slot), recorded.count(slot) ? c.expected : 0.025)
                << SlotName(slot);
        }
        engine.reset();
        // Cleared after the engine is gone, since its destruction writes entries as well. Ticks
        // left from the first case would make the check above pass over nothing in the second.
        journal.Clear();
    }
}

TEST_F(EngineTick, StartAndFinishStepsInOrder)
{
    Start();
    engine->RunStart();
    EXPECT_EQ(journal.With("react:"),
              (Names{"Options SelectLanguage - 0", "ColourManager LoadLibrary - 0", "GoboManager LoadLibrary - 0",
                     "PersManager LoadLibrary - 0", "FileManager OpenLastShow - 0"}));
    journal.Clear();
    // At the finish the options are saved before the show, the reverse of the order in the
    // periodic save.
    engine->RunFinish();
    EXPECT_EQ(journal.With("react:"),
              (Names{"ActionManager RaiseShutdownTrigger - 0", "Options SaveOptionsIfModified - 0",
                     "FileManager SaveShow - 0", "FixtureManager ClearFixtures - 0"}));
}

} // namespace
