/*
 * Runs the engine through its whole life with parts that write each call into a journal, then
 * compares the journal with fixed lists of names. The recorder supplies the factory that makes the
 * parts. Its fill hook decides which slots get one, its answer hook sets what parts say to
 * queries, and its during hook runs test code in the middle of a call. Closing happens in the
 * engine's destructor, so tests that check it end the engine's scope first and read the journal or
 * the captured log afterwards. One test runs the real threaded engine instead, and another checks
 * that quitting goes through the SDL event queue.
 */
#include "TestEngineParts.h"
#include "support/TestFiles.h"

#include "engine/effects/EffectPhase.h"

#include "utils/log/LogMessage.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

using namespace enginetest;

namespace {

using Names = std::vector<std::string>;

// The order in which the factory is asked for parts. It names 57 slots, and the other lists hold
// the same names or a subset of them. The last name, AudioInManager, matters to the first test,
// which uses it to prove that building ends before initialising starts.
const Names kConstructionOrder = {
    "DashboardMaster", "DashboardTempo", "DashboardSelection", "DashboardFixture", "DashboardGroup",
    "DashboardPalette", "DashboardProgrammer", "DashboardDisplay", "DashboardFaderBank",
    "DashboardButtonBank", "DashboardCommand", "DashboardPlaybackButtonGrid", "DashboardPlaybackFaderGrid",
    "ColourManager", "GoboManager", "PersManager", "VessaManager", "FirmwareLibrary", "BackupManager",
    "UniverseManager", "Options", "FixtureManager", "GroupManager", "SelectionFixture", "SelectionGroup",
    "SelectionPalette", "SelectionPlayback", "SelectionCuelist", "SelectionCue", "SelectionActionlist",
    "SelectionAction", "SelectionActionTask", "SelectionLayer", "Programmer", "CueManager",
    "PlaybackManager", "FileBrowser", "FileManager", "TempoClock", "Matrix", "MidiManager",
    "ActionManager", "PatternManager", "PaletteManager", "TimecodeManager", "ArtNetManager", "sAcnManager",
    "CITPManager", "KiNetManager", "UdpManager", "OscManager", "TouchManager", "AstronomicClock",
    "CommandLine", "OscMapping", "Dumper", "AudioInManager",
};

// Options comes first, so its values are loaded before any other part initialises. Five parts are
// built but get no init call: ColourManager, GoboManager, FirmwareLibrary, BackupManager and
// FileBrowser.
const Names kInitOrder = {
    "Options",
    "FixtureManager", "UniverseManager", "VessaManager", "GroupManager", "SelectionFixture", "Programmer",
    "PersManager", "CueManager",
    "ArtNetManager", "sAcnManager", "CITPManager", "KiNetManager",
    "PlaybackManager", "CommandLine", "OscMapping",
    "DashboardFixture", "DashboardGroup", "DashboardPalette",
    "DashboardMaster", "DashboardTempo", "DashboardSelection", "DashboardProgrammer", "DashboardDisplay",
    "DashboardFaderBank", "DashboardButtonBank", "DashboardCommand", "DashboardPlaybackButtonGrid",
    "DashboardPlaybackFaderGrid",
    "ActionManager", "FileManager", "Matrix", "PatternManager", "PaletteManager",
    "SelectionPalette", "SelectionGroup", "SelectionCuelist", "SelectionCue", "SelectionPlayback",
    "SelectionActionlist", "SelectionAction", "SelectionActionTask", "SelectionLayer",
    "UdpManager", "OscManager", "TouchManager", "TempoClock", "TimecodeManager", "MidiManager",
    "AstronomicClock", "Dumper", "AudioInManager",
};

// The touch-panel part hands its values to the actions' queues before the
// action manager drains them.
const Names kTickOrder = {
    "AstronomicClock", "MidiManager", "TouchManager", "ActionManager", "AudioInManager", "TempoClock", "OscMapping",
    "CueManager", "PlaybackManager", "Dumper", "GroupManager", "Programmer", "Matrix", "FixtureManager",
    "TimecodeManager", "OscManager", "UdpManager", "DashboardFixture", "DashboardGroup", "DashboardPalette",
    "DashboardProgrammer", "DashboardTempo", "DashboardSelection", "DashboardDisplay", "DashboardFaderBank",
    "DashboardButtonBank", "DashboardPlaybackButtonGrid", "DashboardPlaybackFaderGrid", "UniverseManager",
    "VessaManager", "ArtNetManager", "sAcnManager", "FileManager", "PersManager",
};

// Shorter than the construction list, because some parts hold nothing the engine clears on
// closing: the four network outputs from ArtNetManager to KiNetManager, Options and
// UniverseManager are among those left out. Dumper stands last, and the first test relies on that
// to show that clearing is over before deleting begins.
const Names kClearOrder = {
    "VessaManager", "Matrix", "FixtureManager", "GroupManager", "Programmer", "PersManager", "CueManager",
    "DashboardFixture", "DashboardGroup", "DashboardPalette", "DashboardMaster", "DashboardTempo",
    "DashboardSelection", "DashboardProgrammer", "DashboardDisplay", "DashboardFaderBank",
    "DashboardButtonBank", "DashboardCommand", "DashboardPlaybackButtonGrid", "DashboardPlaybackFaderGrid",
    "PlaybackManager", "ActionManager", "CommandLine", "OscMapping", "FileManager", "PatternManager",
    "PaletteManager", "SelectionFixture", "SelectionPalette", "SelectionGroup", "SelectionCuelist",
    "SelectionCue", "SelectionLayer", "UdpManager", "OscManager", "TouchManager", "TempoClock",
    "TimecodeManager", "MidiManager", "AstronomicClock", "Dumper",
};

// The fixed part of the deletion order; the palette manager and the tempo
// clock may sit anywhere before the options and the audio input.
const Names kDeleteOrder = {
    "AstronomicClock", "KiNetManager", "CITPManager", "sAcnManager", "ArtNetManager", "UdpManager",
    "OscManager", "TouchManager", "ActionManager", "Dumper", "MidiManager", "PlaybackManager", "Programmer",
    "Matrix", "PatternManager", "CueManager", "GroupManager", "FixtureManager", "UniverseManager",
    "VessaManager", "FirmwareLibrary", "BackupManager", "PersManager", "ColourManager", "GoboManager",
    "FileManager", "TimecodeManager", "FileBrowser", "DashboardGroup", "DashboardFixture",
    "DashboardCommand", "DashboardPlaybackButtonGrid", "DashboardPlaybackFaderGrid", "CommandLine",
    "OscMapping", "DashboardPalette", "DashboardMaster", "DashboardTempo", "DashboardSelection",
    "DashboardProgrammer", "DashboardDisplay", "DashboardFaderBank", "DashboardButtonBank",
    "SelectionFixture", "SelectionPalette", "SelectionPlayback", "SelectionGroup", "SelectionCuelist",
    "SelectionCue", "SelectionActionlist", "SelectionAction", "SelectionActionTask", "SelectionLayer",
    "Options", "AudioInManager",
};

// Takes the list by value, so the caller's copy stays whole, and keeps the remaining names in
// their old relative order, which the order checks depend on. A name in the set that is not in the
// list has no effect.
Names Without(Names names, const std::set<std::string>& left)
{
    // remove_if only moves the kept names to the front and returns where they end; erase then cuts
    // off the leftover tail.
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return left.count(n) != 0; }),
                names.end());
    return names;
}

// Turns a name back into its slot by comparing it with SlotName of each slot in turn, so the tests
// need no second table.
EPartSlot SlotNamed(const std::string& name)
{
    for (size_t i = 0; i < kPartSlotCount; ++i)
        if (name == SlotName(static_cast<EPartSlot>(i)))
            return static_cast<EPartSlot>(i);
    // A misspelt name fails the test but does not stop it. The slot returned below is only there
    // to give the caller a valid value.
    ADD_FAILURE() << "no slot " << name;
    return EPartSlot::AudioInManager;
}

// Lives outside the fixture because CaptureLog is a free function with no object to reach. Both
// the test's thread and the engine's own thread can log, so each access takes g_logLock.
std::vector<std::string> g_log;
std::mutex g_logLock;

// Joins source and text with a bar, so "EngineThread" and "Open" become "EngineThread|Open" and a
// test can match the whole line or just its source. The number passed as the third argument is
// dropped.
void CaptureLog(const std::string& source, const std::string& text, int)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.push_back(source + "|" + text);
}

// Gives each test a fresh journal, a recorder writing to it and an empty captured log. A test that
// needs other answers makes a second recorder on the same journal.
class EngineLifecycle : public ::testing::Test
{
protected:
    // Empties the log before the sink is installed, so lines from an earlier test cannot show up
    // in this one. The inner block releases the lock before SetLogSink is called.
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> lock(g_logLock);
            g_log.clear();
        }
        SetLogSink(CaptureLog);
    }
    // Runs after the test body has ended, so engines local to the body have already logged their
    // closing lines by the time the sink is taken away.
    void TearDown() override { SetLogSink(nullptr); }

    // Returns a copy made under the lock. The caller can then search it and hold iterators into it
    // while another thread goes on logging.
    static Names Log()
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        return g_log;
    }

    // Must stay above the recorder: members are constructed in the order they are declared, and
    // the recorder is given this journal.
    Journal journal;
    PartRecorder recorder{journal};
};

// Checks the five orders on an engine with a part in each slot. With() picks the journal entries
// that start with a prefix and gives back the names after it, in the order they were written.
TEST_F(EngineLifecycle, BuildsInitialisesTicksClearsAndDeletesInTheFixedOrders)
{
    auto engine = std::make_unique<TestEngine>(recorder.Factory(), false);
    EXPECT_EQ(journal.With("make:"), kConstructionOrder);
    EXPECT_EQ(journal.With("init:"), kInitOrder);
    // Every part exists before the first is initialised.
    EXPECT_LT(journal.IndexOf("make:AudioInManager"), journal.IndexOf("init:Options"));
    // Building the engine must not tick it; the single tick checked below comes from RunTick.
    EXPECT_TRUE(journal.With("tick:").empty());

    engine->RunTick();
    EXPECT_EQ(journal.With("tick:"), kTickOrder);

    // Drops what building and ticking wrote, so that only the closing entries remain to be
    // compared.
    journal.Clear();
    engine.reset();
    EXPECT_EQ(journal.With("clear:"), kClearOrder);
    const Names deleted = journal.With("delete:");
    // PaletteManager and TempoClock are taken out before comparing, which means this line alone
    // would miss one of them being skipped or deleted twice. The two checks below cover that: 55
    // fixed names plus these two make 57, and a set of the same size proves that no name repeats.
    EXPECT_EQ(Without(deleted, {"PaletteManager", "TempoClock"}), kDeleteOrder);
    EXPECT_EQ(deleted.size(), kPartSlotCount);
    EXPECT_EQ(std::set<std::string>(deleted.begin(), deleted.end()).size(), kPartSlotCount);
    // Nothing is deleted before everything is cleared.
    EXPECT_LT(journal.IndexOf("clear:Dumper"), journal.IndexOf("delete:AstronomicClock"));
}

// An empty slot must drop out of each order without disturbing the others. The expected lists are
// the full lists above cut down to the five present names: kTickOrder, for example, leaves
// Programmer, Matrix and FixtureManager, since Options and FileBrowser have no tick.
TEST_F(EngineLifecycle, MissingPartsAreSkippedInEveryOrder)
{
    const std::set<std::string> present = {"Options", "FixtureManager", "Programmer", "Matrix", "FileBrowser"};
    // Returning false leaves the slot without a part, and the engine then has a null pointer
    // there.
    recorder.fill = [&](EPartSlot slot) { return present.count(SlotName(slot)) != 0; };
    {
        TestEngine engine(recorder.Factory(), false);
        engine.RunTick();
        EXPECT_EQ(engine.GetMatrix(), static_cast<void*>(recorder.Part(EPartSlot::Matrix)));
        // An absent part is reported as null, so callers of the accessors have to check for it.
        EXPECT_EQ(engine.GetCueManager(), nullptr);
    }
    EXPECT_EQ(journal.With("make:"), (Names{"Options", "FixtureManager", "Programmer", "FileBrowser", "Matrix"}));
    EXPECT_EQ(journal.With("init:"), (Names{"Options", "FixtureManager", "Programmer", "Matrix"}));
    EXPECT_EQ(journal.With("tick:"), (Names{"Programmer", "Matrix", "FixtureManager"}));
    EXPECT_EQ(journal.With("clear:"), (Names{"Matrix", "FixtureManager", "Programmer"}));
    EXPECT_EQ(journal.With("delete:"), (Names{"Programmer", "Matrix", "FixtureManager", "FileBrowser", "Options"}));
}

// Uses CEngine itself with its real parts and its own thread, so the only things to observe are
// the batch counter and the captured log. The checks allow for timing: they look for lines and
// their relative order instead of comparing the whole log.
TEST_F(EngineLifecycle, TheProgramsEngineRunsItsThreadAndStopsIt)
{
    // The show the engine saves as it closes goes to a folder of the test's
    // own, which holds no options file either.
    TemporaryFolder shows("stagorin-engine-shows-");
    // Both the file part and the options are pointed at the temporary folder. The folder is
    // declared before the engine, so it still exists when the engine saves on closing.
    CEngineHost host;
    host.files.dataDirectory = shows.Path().string();
    host.options.dataDirectory = shows.Path().string();
    {
        CEngine engine(host);
        // An empty batch is enough, because the counter goes up per batch and not per macro.
        engine.Post(CMacroBatch());
        // The thread takes the batch at its next tick, after it loaded the
        // libraries; a loaded machine may take a while to get there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls until the batch is counted or the deadline passes. The steady clock keeps a change
        // of system time from shortening or stretching the wait, and the check after the loop
        // tells a success from a timeout.
        while (engine.GetReceivedBatchCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(engine.GetReceivedBatchCount(), 1u);
    }
    // Read only after the block above has closed the engine, so the lines written while closing
    // are included.
    const Names log = Log();
    ASSERT_GE(log.size(), 5u);
    // The options are loaded while the parts are initialised, before the
    // thread opens; the folder holds no file to read.
    const auto options = std::find(log.begin(), log.end(), "Options|No options file found");
    const auto open = std::find(log.begin(), log.end(), "EngineThread|Open");
    // find returns end() for a missing line, and end() would compare as later than any real
    // position. Both results are therefore checked before they are compared as positions.
    ASSERT_NE(options, log.end());
    ASSERT_NE(open, log.end());
    EXPECT_LT(options, open);
    EXPECT_NE(std::find(log.begin(), log.end(), "Schedular|Schedular set to 40 Hz"), log.end());
    const auto close = std::find(log.begin(), log.end(), "EngineThread|Close");
    ASSERT_NE(close, log.end());
    // The engine thread still runs while the engine closes, so its own lines
    // (a late tick's scheduler warning) may come between; the engine's next
    // line is the count.
    const auto received = std::find_if(close + 1, log.end(), [](const std::string& line) {
        return line.rfind("EngineThread|", 0) == 0;
    });
    ASSERT_NE(received, log.end());
    // One batch was posted and it held no macro, yet the line says 1: the number in this text is
    // the count of batches.
    EXPECT_EQ(*received, "EngineThread|Engine received 1 macros");
    // The scheduler's last line comes from the thread as it ends, after the
    // engine began closing (the options are saved after it).
    const auto average = std::find_if(close, log.end(), [](const std::string& line) {
        return line.rfind("Schedular|Schedular average was ", 0) == 0;
    });
    EXPECT_NE(average, log.end());
}

// While parts are being initialised each accessor must already give its part; once closing has
// begun only three may still do so. The during hook samples the accessors at one moment of each
// phase, and the results are compared after the engine is gone.
TEST_F(EngineLifecycle, AccessorsGiveNullOnceClosingExceptThree)
{
    // Pairs a slot's name with the accessor that should return its part. The getters return const
    // void* so that accessors of different pointer types fit into one table.
    struct Accessor {
        const char* slot;
        std::function<const void*(const CEngine&)> get;
    };
    const std::vector<Accessor> accessors = {
        {"PlaybackManager", [](const CEngine& e) -> const void* { return e.GetPlaybackManager(); }},
        {"ActionManager", [](const CEngine& e) -> const void* { return e.GetActionManager(); }},
        {"ColourManager", [](const CEngine& e) -> const void* { return e.GetColourManager(); }},
        {"FixtureManager", [](const CEngine& e) -> const void* { return e.GetFixtureManager(); }},
        {"UniverseManager", [](const CEngine& e) -> const void* { return e.GetUniverseManager(); }},
        {"GroupManager", [](const CEngine& e) -> const void* { return e.GetGroupManager(); }},
        {"MidiManager", [](const CEngine& e) -> const void* { return e.GetMidiManager(); }},
        {"VessaManager", [](const CEngine& e) -> const void* { return e.GetVessaManager(); }},
        {"PersManager", [](const CEngine& e) -> const void* { return e.GetPersManager(); }},
        {"GoboManager", [](const CEngine& e) -> const void* { return e.GetGoboManager(); }},
        {"PatternManager", [](const CEngine& e) -> const void* { return e.GetPatternManager(); }},
        {"PaletteManager", [](const CEngine& e) -> const void* { return e.GetPaletteManager(); }},
        {"TimecodeManager", [](const CEngine& e) -> const void* { return e.GetTimecodeManager(); }},
        {"CueManager", [](const CEngine& e) -> const void* { return e.GetCueManager(); }},
        {"UdpManager", [](const CEngine& e) -> const void* { return e.GetUdpManager(); }},
        {"OscManager", [](const CEngine& e) -> const void* { return e.GetOscManager(); }},
        {"TouchManager", [](const CEngine& e) -> const void* { return e.GetTouchManager(); }},
        {"Options", [](const CEngine& e) -> const void* { return e.GetOptionsPart(); }},
        {"DashboardMaster", [](const CEngine& e) -> const void* { return e.GetDashboardMaster(); }},
        {"DashboardTempo", [](const CEngine& e) -> const void* { return e.GetDashboardTempo(); }},
        {"DashboardSelection", [](const CEngine& e) -> const void* { return e.GetDashboardSelection(); }},
        {"DashboardProgrammer", [](const CEngine& e) -> const void* { return e.GetDashboardProgrammer(); }},
        {"DashboardCommand", [](const CEngine& e) -> const void* { return e.GetDashboardCommand(); }},
        {"DashboardDisplay", [](const CEngine& e) -> const void* { return e.GetDashboardDisplay(); }},
        {"DashboardFixture", [](const CEngine& e) -> const void* { return e.GetDashboardFixture(); }},
        {"DashboardGroup", [](const CEngine& e) -> const void* { return e.GetDashboardGroup(); }},
        {"DashboardPalette", [](const CEngine& e) -> const void* { return e.GetDashboardPalette(); }},
        {"DashboardFaderBank", [](const CEngine& e) -> const void* { return e.GetDashboardFaderBank(); }},
        {"DashboardButtonBank", [](const CEngine& e) -> const void* { return e.GetDashboardButtonBank(); }},
        {"DashboardPlaybackFaderGrid",
         [](const CEngine& e) -> const void* { return e.GetDashboardPlaybackFaderGrid(); }},
        {"DashboardPlaybackButtonGrid",
         [](const CEngine& e) -> const void* { return e.GetDashboardPlaybackButtonGrid(); }},
        {"Matrix", [](const CEngine& e) -> const void* { return e.GetMatrix(); }},
        {"Programmer", [](const CEngine& e) -> const void* { return e.GetProgrammer(); }},
        {"SelectionFixture", [](const CEngine& e) -> const void* { return e.GetSelectionFixture(); }},
        {"SelectionGroup", [](const CEngine& e) -> const void* { return e.GetSelectionGroup(); }},
        {"SelectionPalette", [](const CEngine& e) -> const void* { return e.GetSelectionPalette(); }},
        {"SelectionCuelist", [](const CEngine& e) -> const void* { return e.GetSelectionCuelist(); }},
        {"SelectionCue", [](const CEngine& e) -> const void* { return e.GetSelectionCue(); }},
        {"SelectionPlayback", [](const CEngine& e) -> const void* { return e.GetSelectionPlayback(); }},
        {"SelectionActionlist", [](const CEngine& e) -> const void* { return e.GetSelectionActionlist(); }},
        {"SelectionAction", [](const CEngine& e) -> const void* { return e.GetSelectionAction(); }},
        {"SelectionActionTask", [](const CEngine& e) -> const void* { return e.GetSelectionActionTask(); }},
        {"SelectionLayer", [](const CEngine& e) -> const void* { return e.GetSelectionLayer(); }},
        {"TempoClock", [](const CEngine& e) -> const void* { return e.GetTempoClock(); }},
        {"CommandLine", [](const CEngine& e) -> const void* { return e.GetCommandLine(); }},
        {"OscMapping", [](const CEngine& e) -> const void* { return e.GetOscMapping(); }},
        {"Dumper", [](const CEngine& e) -> const void* { return e.GetDumper(); }},
        {"AudioInManager", [](const CEngine& e) -> const void* { return e.GetAudioInManager(); }},
    };
    // The only slots whose accessors still answer while the engine closes. An accessor that
    // changes its behaviour on closing has to be moved into or out of this set.
    const std::set<std::string> always = {"Options", "SelectionPlayback", "SelectionLayer"};

    std::vector<std::string> whileRunning;
    std::vector<std::string> whileClosing;
    // Still null while the constructor runs, and that is when the hook sees init:Options. For this
    // reason the hook finds the engine through the part's parent and does not use this pointer.
    TestEngine* engine = nullptr;
    recorder.during = [&](EPartSlot slot, const std::string& call) {
        // The first part initialised and the first part cleared look around.
        std::vector<std::string>* into = nullptr;
        // Two calls are picked out and the rest ignored. Options is the first part initialised;
        // the clear of Matrix comes second in kClearOrder, when closing has begun but nothing has
        // been deleted yet.
        if (call == "init:Options")
            into = &whileRunning;
        else if (call == "clear:Matrix")
            into = &whileClosing;
        if (!into)
            return;
        // The cast is valid because the engine is the parent of the parts its factory makes. The
        // part's type only knows its parent as a CEnginePart.
        const CEngine& e = *static_cast<const CEngine*>(recorder.Part(slot)->GetParent());
        for (const Accessor& accessor : accessors)
            if (accessor.get(e) != nullptr)
                into->push_back(accessor.slot);
    };
    // Held by a plain pointer so the test can close the engine with delete at a chosen point,
    // while the vectors and the hook that fills them are still alive.
    engine = new TestEngine(recorder.Factory(), false);
    // Each accessor gives the part of its own slot.
    for (const Accessor& accessor : accessors)
        EXPECT_EQ(accessor.get(*engine), static_cast<const void*>(recorder.Part(SlotNamed(accessor.slot))))
            << accessor.slot;
    delete engine;
    // Equal sizes mean that no accessor gave null during the first init call, so the parts were
    // reachable by then.
    EXPECT_EQ(whileRunning.size(), accessors.size());
    EXPECT_EQ(std::set<std::string>(whileClosing.begin(), whileClosing.end()), always);
}

// Counts what Post delivers. The whole log is compared here, which works because the recording
// parts write to the journal and add no log lines.
TEST_F(EngineLifecycle, LogsOpenAndCloseWithTheNumberOfBatchesReceived)
{
    {
        TestEngine engine(recorder.Factory(), false);
        EXPECT_EQ(Log(), (Names{"EngineThread|Open"}));
        engine.Post(BatchOf({MakeMacro(39, 1)}));
        engine.Post(CMacroBatch());  // an empty batch counts too
        engine.Post(BatchOf({MakeMacro(39, 1), MakeMacro(40, 15, 0)}));
        engine.RunTick();
        // Three posts give 3, with the empty batch among them. The number is read after RunTick,
        // which is where posted batches are taken in.
        EXPECT_EQ(engine.GetReceivedBatchCount(), 3u);
    }
    EXPECT_EQ(Log(), (Names{"EngineThread|Open", "EngineThread|Close", "EngineThread|Engine received 3 macros"}));
}

// Without an Options part the screen size falls back to 8; with one, the engine asks it and turns
// the answer 3.0 into the integer 3.
TEST_F(EngineLifecycle, ScreenSizeComesFromTheOptions)
{
    {
        recorder.fill = [](EPartSlot slot) { return slot != EPartSlot::Options; };
        TestEngine engine(recorder.Factory(), false);
        EXPECT_EQ(engine.GetScreenSize(), 8);
    }
    // A fresh recorder, because the fixture's own one now leaves the Options slot empty. This one
    // has no fill hook and so fills the slot.
    PartRecorder withOptions(journal);
    withOptions.answer = [](EPartSlot slot, EEngineQuery query) {
        // The conditional binds more loosely than &&, so 3.0 is given only when both the slot and
        // the query match, and 0.0 otherwise.
        return slot == EPartSlot::Options && query == EEngineQuery::ScreenSize ? 3.0 : 0.0;
    };
    TestEngine engine(withOptions.Factory(), false);
    EXPECT_EQ(engine.GetScreenSize(), 3);
}

// A phase must stand still while the tempo clock reports a break and go on from the same value
// afterwards. The expected phases are 0.5 before the break, 0.5 during it and 1.0 after it; the
// step asked for during the break is not made up later. These values are exact in binary, so plain
// equality is enough.
TEST_F(EngineLifecycle, EffectsHoldWhileTheTempoClockIsInBreak)
{
    {
        // No tempo clock: effects always advance.
        recorder.fill = [](EPartSlot slot) { return slot != EPartSlot::TempoClock; };
        TestEngine engine(recorder.Factory(), false);
        EXPECT_FALSE(engine.IsOnBreak());
        CEffectPhase phase(ArgumentKind::Float);
        phase.Advance(0.5, &engine);
        EXPECT_EQ(phase.GetPhase(), 0.5);
    }
    bool onBreak = false;
    PartRecorder withClock(journal);
    // onBreak is captured by reference, so the test can start and end the break between steps
    // without building a new engine.
    withClock.answer = [&onBreak](EPartSlot slot, EEngineQuery query) {
        return slot == EPartSlot::TempoClock && query == EEngineQuery::BeatBreak && onBreak ? 1.0 : 0.0;
    };
    TestEngine engine(withClock.Factory(), false);
    CEffectPhase phase(ArgumentKind::Float);
    phase.Advance(0.5, &engine);
    onBreak = true;
    EXPECT_TRUE(engine.IsOnBreak());
    phase.Advance(0.5, &engine);
    EXPECT_EQ(phase.GetPhase(), 0.5);
    onBreak = false;
    phase.Advance(0.5, &engine);
    EXPECT_EQ(phase.GetPhase(), 1.0);
}

// The engine tells the fixture, group and palette dashboards in that fixed order on each call,
// with 1 for the one whose object type was given and 0 for the others. Here 120 stands for
// fixtures, 117 for groups and 118 for palettes, while 185 belongs to none of them and switches
// the three off.
TEST_F(EngineLifecycle, OneGridDashboardAtMostIsActive)
{
    struct Case {
        int32_t objectType;
        Names expected;
    };
    const std::vector<Case> cases = {
        {117, {"DashboardFixture SetGridActive - 0", "DashboardGroup SetGridActive - 1",
               "DashboardPalette SetGridActive - 0"}},
        {120, {"DashboardFixture SetGridActive - 1", "DashboardGroup SetGridActive - 0",
               "DashboardPalette SetGridActive - 0"}},
        {118, {"DashboardFixture SetGridActive - 0", "DashboardGroup SetGridActive - 0",
               "DashboardPalette SetGridActive - 1"}},
        {185, {"DashboardFixture SetGridActive - 0", "DashboardGroup SetGridActive - 0",
               "DashboardPalette SetGridActive - 0"}},
    };
    TestEngine engine(recorder.Factory(), false);
    for (const Case& c : cases) {
        // Without this the reactions of earlier cases would pile up and the comparison below would
        // fail from the second case on.
        journal.Clear();
        engine.SetActiveDashboardGrid(c.objectType);
        EXPECT_EQ(journal.With("react:"), c.expected) << c.objectType;
    }
}

// The flag chooses the dashboard: true is the fader bank, false the button bank. ForgetBank takes
// no flag and goes to both, faders first.
TEST_F(EngineLifecycle, PlaybackBanksReachEachDashboardBankAndSkipAnEmptySlot)
{
    // The subject stands for a playback or a playback bank.
    PartRecorder banks(journal);
    banks.answer = [](EPartSlot slot, EEngineQuery query) {
        if (query != EEngineQuery::ShownBank)
            return 0.0;
        // The two banks answer with different numbers and other slots with -1, so asking the wrong
        // part would show up in the checks below.
        return slot == EPartSlot::DashboardFaderBank ? 3.0 : slot == EPartSlot::DashboardButtonBank ? 5.0 : -1.0;
    };
    TestEngine engine(banks.Factory(), false);
    // Has to come after the engine is built, since the recorder has no parts until its factory has
    // been used. Any part would do as the subject; its name is what the journal shows.
    CEnginePart* subject = banks.Part(EPartSlot::Matrix);
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(engine.GetShownBank(true), 3);
    EXPECT_EQ(engine.GetShownBank(false), 5);

    struct Case {
        const char* what;
        std::function<void()> call;
        Names expected;
    };
    // Each expected entry gives the dashboard, the call, the subject's name or a dash when there
    // is none, and a number. A null subject must produce no entry at all, because the engine drops
    // the call before it reaches a dashboard.
    const std::vector<Case> cases = {
        {"refresh on the fader bank", [&] { engine.RefreshDashboardPlayback(true, subject); },
         {"DashboardFaderBank RefreshPlayback Matrix 0"}},
        {"refresh on the button bank", [&] { engine.RefreshDashboardPlayback(false, subject); },
         {"DashboardButtonBank RefreshPlayback Matrix 0"}},
        {"refresh of nothing", [&] { engine.RefreshDashboardPlayback(true, nullptr); }, {}},
        {"reselect", [&] { engine.ReselectDashboardBank(false); }, {"DashboardButtonBank ReselectBank - 0"}},
        {"label", [&] { engine.DashboardBankLabelChanged(true, subject); },
         {"DashboardFaderBank BankLabelChanged Matrix 0"}},
        {"forget", [&] { engine.ForgetBank(subject); },
         {"DashboardFaderBank ForgetBank Matrix 0", "DashboardButtonBank ForgetBank Matrix 0"}},
        {"forget nothing", [&] { engine.ForgetBank(nullptr); }, {}},
    };
    for (const Case& c : cases) {
        journal.Clear();
        c.call();
        EXPECT_EQ(journal.With("react:"), c.expected) << c.what;
    }
}

// With both banks missing the shown bank is 0, and calls meant for them end quietly in the engine.
// The subject passed to ForgetBank is a real part, so the empty result comes from the missing
// banks and not from a null subject.
TEST_F(EngineLifecycle, WithoutDashboardBanksNoBankIsShown)
{
    recorder.fill = [](EPartSlot slot) {
        return slot != EPartSlot::DashboardFaderBank && slot != EPartSlot::DashboardButtonBank;
    };
    TestEngine engine(recorder.Factory(), false);
    EXPECT_EQ(engine.GetShownBank(true), 0);
    EXPECT_EQ(engine.GetShownBank(false), 0);
    journal.Clear();
    engine.ReselectDashboardBank(true);
    engine.ForgetBank(recorder.Part(EPartSlot::Matrix));
    EXPECT_TRUE(journal.With("react:").empty());
}

} // namespace

namespace {

// Quit does not end anything directly; it puts an SDL_QUIT event in the queue for the main loop to
// find. The test reads that queue itself, after the engine has closed.
TEST(EngineQuit, QuitEndsTheMainLoopThroughAQuitEvent)
{
    // The event queue only works once this subsystem is running. SDL counts such starts, and the
    // SDL_QuitSubSystem call at the end balances this one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Throws away events already waiting, since the checks below expect the quit event to be the
    // first and only one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
        Journal journal;
        PartRecorder recorder(journal);
        // No slot is filled: quitting must work without any part.
        recorder.fill = [](EPartSlot) { return false; };
        TestEngine engine(recorder.Factory(), false);
        engine.Quit();
    }
    SDL_Event event{};
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, static_cast<Uint32>(SDL_QUIT));
    // A second event here would mean that quitting, or the closing that followed it, had posted
    // more than one.
    EXPECT_EQ(SDL_PollEvent(&event), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
