// The timecode manager: its internal clock against a python3 model of the
// SMPTE rule, and the manager in the engine with a recording action manager.
#include "../dashboards/DashboardRig.h"
#include "engine/options/Options.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "utils/time/TimecodeFrames.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

// Checks the conversion between labels and frame counts, then the manager's internal clock on its
// own, and then the manager inside an engine. In the engine tests a command or an input only
// changes the manager's state, and the next tick fires the event and sends the reports. Fired and
// Reports read these two results and empty them, so each call covers the time since the last one.
// Send includes a tick of its own, which also moves a running clock and has to be counted in.
constexpr int32_t kType = EObjectType::TimecodeManager;
constexpr double kTick = 1.0 / 40.0;

std::string ModelCommand(const std::string& arguments)
{
    return std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/timecode/TimecodeModel.py' " +
           arguments;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The rate defaults to 3, 30 frames a second without skipped labels. No check is made that the
// frame exists at the given rate.
CTimecode Code(unsigned h, unsigned m, unsigned s, unsigned f, int rate = 3)
{
    CTimecode code;
    code.SetHours(h);
    code.SetMinutes(m);
    code.SetSeconds(s);
    code.SetFrames(f);
    code.SetRateType(rate);
    return code;
}

TEST(TimecodeFrames, CountsAndLabelsAgreeAtEveryRate)
{
    struct Case
    {
        int rate;
        CTimecode label;
        int64_t count;
    };
    // Rate 2 skips two labels in each minute except every tenth, so ten minutes hold 18000 - 9 * 2
    // = 17982 frames. A day is 24 * 6 such blocks, which makes its last label one less than that
    // product.
    const Case cases[] = {
        {0, Code(0, 0, 1, 0, 0), 24},
        {1, Code(1, 0, 0, 0, 1), 90000},
        {3, Code(0, 1, 0, 0), 1800},
        {2, Code(0, 1, 0, 2, 2), 1800},   // frames 0 and 1 of minute 1 do not exist
        {2, Code(0, 10, 0, 0, 2), 17982}, // minute 10 keeps them
        {2, Code(0, 0, 59, 29, 2), 1799},
        {2, Code(23, 59, 59, 29, 2), 24 * 6 * 17982 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimecodeToFrameCount(c.label, c.rate), c.count) << c.label.ToText();
        // Converts the count back, so a label must survive both directions, including those next
        // to a skipped pair.
        const CTimecode back = TimecodeFromFrameCount(c.count, c.rate);
        EXPECT_TRUE(back.Equals(c.label)) << back.ToText() << " for " << c.label.ToText();
    }
    EXPECT_EQ(TimecodeFromFrameCount(24 * 6 * 17982, 2).ToText(), "00:00:00:00") << "a day wraps";
}

// The internal clock ticked for eleven minutes at each rate gives the labels
// the model counts frame by frame.
TEST(TimecodeInternalClock, ElevenMinutesAtEachRateMatchTheModel)
{
    // Eleven minutes, so that the run passes both ordinary minutes and minute 10, where rate 2
    // keeps its labels. That is 26400 ticks.
    constexpr int kTicks = 11 * 60 * 40;
    for (int rate : {0, 1, 2, 3}) {
        std::string model;
        ASSERT_TRUE(RunCommand(ModelCommand("labels " + std::to_string(rate) + " " + std::to_string(kTicks)), &model));
        const std::vector<std::string> expected = Lines(model);
        ASSERT_EQ(expected.size(), static_cast<size_t>(kTicks));

        // Runs without an engine, so only the clock and its code are exercised.
        CTimecodeManager manager(nullptr);
        manager.SetInternalRateType(rate);
        manager.Start();
        int mismatches = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            manager.Tick(kTick);
            ASSERT_EQ(manager.GetTimecode().GetRateType(), rate);
            // The counter goes up for every mismatch, but only the first four are printed, so a
            // clock that drifts does not flood the log.
            if (manager.GetTimecode().ToText() != expected[static_cast<size_t>(tick)] && ++mismatches < 5)
                ADD_FAILURE() << "rate " << rate << " tick " << tick + 1 << ": " << manager.GetTimecode().ToText()
                              << " against " << expected[static_cast<size_t>(tick)];
        }
        EXPECT_EQ(mismatches, 0) << "rate " << rate;
    }
}

class TimecodeInTheEngine : public ::testing::Test
{
protected:
    // Lets the rig start up and then drops what it sent and fired, so the tests see only their own
    // effects. The flag decides whether the rig has an options part.
    explicit TimecodeInTheEngine(bool options = false)
        : rig(dashboardtest::RigOptions{.options = options, .programParts = {EPartSlot::TimecodeManager}})
    {
        rig.TakeSent();
        rig.TakeEvents();
    }

    CTimecodeManager& Manager() { return *rig.Engine().GetTimecodeManager(); }

    // The timecodes the events carried.
    std::vector<std::string> Fired()
    {
        std::vector<std::string> codes;
        for (const Event& event : rig.TakeEvents()) {
            // Source 10, type 6 and flank 0 are expected of every event the manager fires, so each
            // test that calls this checks them too.
            EXPECT_EQ(event.source, 10);
            EXPECT_EQ(event.type, 6);
            EXPECT_EQ(event.flank, 0);
            codes.push_back(event.value.GetTimecode().ToText() + "/" +
                            std::to_string(event.value.GetTimecode().GetRateType()));
        }
        return codes;
    }

    // The commands of the reports sent since the last call.
    std::vector<int32_t> Reports()
    {
        std::vector<int32_t> commands;
        // Takes everything the rig has sent, so messages of other object types are lost as well.
        for (const CMacro& macro : rig.TakeSent())
            if (macro.GetObjectType() == kType)
                commands.push_back(macro.GetCommand());
        return commands;
    }

    // Posts the command and ticks once, because the engine handles posted macros in its tick.
    void Send(int32_t command, const CArgument& value = CArgument())
    {
        CMacro macro(kType, command);
        macro.SetValue(value);
        rig.Post(macro);
        rig.Tick();
    }

    DashboardRig rig;
};

TEST_F(TimecodeInTheEngine, InputsFireOncePerChangeAndTheLaterWins)
{
    Manager().SetSource(CTimecodeManager::kSmpte);
    Reports();
    // Both codes arrive before the same tick, so only the later one, frame 5, is fired. The one
    // from source 2 is dropped, although it came last.
    Manager().Input(1, Code(1, 2, 3, 4));
    Manager().Input(1, Code(1, 2, 3, 5));
    Manager().Input(2, Code(9, 9, 9, 9)) /* another source: dropped */;
    rig.Tick();
    EXPECT_EQ(Fired(), (std::vector<std::string>{"01:02:03:05/3"}));
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetTime}));
    Manager().Input(1, Code(1, 2, 3, 5));
    rig.Tick();
    EXPECT_TRUE(Fired().empty());
    EXPECT_TRUE(Reports().empty()) << "an unchanged code reports nothing";
    Manager().Input(1, Code(1, 2, 3, 5, 1));
    rig.Tick();
    EXPECT_EQ(Fired(), (std::vector<std::string>{"01:02:03:05/1"})) << "the rate type alone differs";
}

TEST_F(TimecodeInTheEngine, AnActionMayFeedTheManagerWhileItsEventRuns)
{
    // The event runs after the lock is let go: input from inside an action,
    // or from another thread meanwhile, neither deadlocks nor is lost.
    Manager().SetSource(CTimecodeManager::kArtNet);
    int calls = 0;
    // The event's own input is a new code the first time and fires in the second tick. In that
    // second event the same code is given again, so nothing further is due.
    rig.onEvent = [&](const Event&) {
        ++calls;
        Manager().Input(3, Code(0, 0, 1, 0));
    };
    std::atomic<bool> stop{false};
    // The feeder calls into the manager all the time with the rate type the codes already have, so
    // it competes for the lock without changing what is expected.
    std::thread feeder([&] {
        while (!stop.load())
            Manager().SetRateTypeFromSource(3, 3);
    });
    Manager().Input(3, Code(0, 0, 0, 5));
    rig.Tick();
    rig.Tick();
    // The thread is stopped and joined before the checks, so a failing check cannot leave it
    // running on local variables.
    stop.store(true);
    feeder.join();
    // The handler refers to the local counter, so it is taken out before that goes out of scope.
    rig.onEvent = nullptr;
    EXPECT_EQ(Fired(), (std::vector<std::string>{"00:00:00:05/3", "00:00:01:00/3"}));
    EXPECT_EQ(calls, 2);
}

TEST_F(TimecodeInTheEngine, TheInternalClockRunsOnlyWhileInternalIsSelected)
{
    // Stopped: 00:00:00:00 of rate type 3 is the code at construction, so
    // nothing fires until the clock moves.
    rig.Tick();
    EXPECT_TRUE(Fired().empty());
    Send(492); // Start
    // One tick is 0.75 of a frame at 30 a second, so the code has not moved yet and only the
    // running state is reported.
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetEnabled}));
    for (int i = 0; i < 40; ++i)
        rig.Tick();
    // With the tick inside Send, 41 ticks give 1.025 s or 30.75 frames, which is frame 30. The
    // events are those for frames 1 to 30.
    EXPECT_EQ(Manager().GetTimecode().ToText(), "00:00:01:00");
    EXPECT_EQ(Fired().size(), 30u) << "one event per frame at 30 a second";
    Send(ECommand::ccStop);
    // Stop also sets the clock back to zero, and this change of code fires an event like any
    // other.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"00:00:00:00/3"}));
    rig.Tick();
    EXPECT_TRUE(Fired().empty()) << "fired once when it changed";
    Reports();

    // Another source: the clock commands do nothing, Pause still stops.
    Send(506, CArgument::CArgumentOfUnsigned(1));
    Send(492);
    Send(493);
    Send(152);
    EXPECT_FALSE(Manager().IsRunning());
    // Only the change of source is reported. The three clock commands after it leave no trace.
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetSource}));
    Send(506, CArgument::CArgumentOfUnsigned(0));
    Send(152); // Restart runs it
    EXPECT_TRUE(Manager().IsRunning());
    // Changing the source does not stop the clock: it still counts as running, which is why Pause
    // has something to report.
    Send(506, CArgument::CArgumentOfUnsigned(2));
    Reports();
    Send(153);
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetEnabled}));
    // Source 4 or the current source again: nothing.
    Send(506, CArgument::CArgumentOfUnsigned(4));
    Send(506, CArgument::CArgumentOfUnsigned(2));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Manager().GetSource(), 2);
}

TEST_F(TimecodeInTheEngine, TheRateCommandSetsTheInternalClocksRate)
{
    Send(ECommand::ccSetMode, CArgument::CArgumentOfUnsigned(0));
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetType, ECommand::ccGetTime}));
    EXPECT_EQ(Fired(), (std::vector<std::string>{"00:00:00:00/0"})) << "the clock's code now carries the new type";
    // Rate 4 is out of range and 0 is already set, so neither is reported.
    Send(ECommand::ccSetMode, CArgument::CArgumentOfUnsigned(4));
    Send(ECommand::ccSetMode, CArgument::CArgumentOfUnsigned(0));
    EXPECT_TRUE(Reports().empty());
    Send(492);
    // 41 ticks: 1.025 s at 24 frames a second.
    for (int i = 0; i < 40; ++i)
        rig.Tick();
    // 1.025 s at 24 a second are 24.6 frames, so 24 whole frames have fired.
    EXPECT_EQ(Fired().size(), 24u);
    EXPECT_EQ(Manager().GetTimecode().GetRateType(), 0);
    // Only with the internal source.
    Send(506, CArgument::CArgumentOfUnsigned(3));
    Reports();
    Send(ECommand::ccSetMode, CArgument::CArgumentOfUnsigned(1));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TimecodeInTheEngine, SetTimeFiresTheGivenTimeAtThirtyFrames)
{
    // With a source other than internal the clock does not write the code, so the time set below
    // can stand.
    Send(506, CArgument::CArgumentOfUnsigned(1));
    Fired();
    Send(ECommand::ccSetTime, CArgument::CArgumentOfTimecode(Code(0, 1, 2, 12, 1)));
    // 12 frames at 25 are 48 hundredths, frame 14 at 30 a second.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"00:01:02:14/3"}));
    rig.Tick();
    EXPECT_TRUE(Fired().empty()) << "it stays until the next input";
    Reports();
    // Asking for the time sends one report with the code now held, even though nothing has
    // changed.
    Send(ECommand::ccGetTime);
    const std::vector<CMacro> sent = DashboardRig::With(rig.TakeSent(), kType, ECommand::ccGetTime);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetValue().GetTimecode().ToText(), "00:01:02:14");
}

TEST_F(TimecodeInTheEngine, ArtNetSetsTheRateTypeOnlyWhileItIsTheSource)
{
    // Through the engine's entry, as the Art-Net part hands its OpTimeCode on.
    rig.Engine().InputTimecode(3, Code(0, 0, 5, 0, 1));
    rig.Tick();
    EXPECT_EQ(Manager().GetRateType(), 3);
    EXPECT_TRUE(Fired().empty());
    Send(506, CArgument::CArgumentOfUnsigned(3));
    Reports();
    // This call may come from outside the engine tick, so it only stores the code and the rate
    // type. Both reports follow in the tick.
    rig.Engine().InputTimecode(3, Code(0, 0, 5, 0, 1));
    EXPECT_TRUE(Reports().empty()) << "reported from the engine tick, not the caller";
    rig.Tick();
    EXPECT_EQ(Manager().GetRateType(), 1);
    EXPECT_EQ(Reports(), (std::vector<int32_t>{ECommand::ccGetType, ECommand::ccGetTime}));
    EXPECT_EQ(Fired(), (std::vector<std::string>{"00:00:05:00/1"}));
}

// The same fixture with an options part in the rig, which the manager's source is saved to and
// loaded from.
class TimecodeWithOptions : public TimecodeInTheEngine
{
protected:
    TimecodeWithOptions()
        : TimecodeInTheEngine(true)
    {
    }
};

TEST_F(TimecodeWithOptions, TheSourceIsKeptInTheOptionsUnderItsName)
{
    COptions& options = *rig.Engine().GetOptionsPart();
    Manager().SetSource(CTimecodeManager::kArtNet);
    // The two numberings differ: Art-Net is source 3 in the manager but 4 in the options, while
    // MTC is 2 in both.
    EXPECT_EQ(options.GetTimecodeSource(), 4u) << "the options' \"Art-Net\"";
    Manager().SetSource(CTimecodeManager::kMtc);
    EXPECT_EQ(options.GetTimecodeSource(), 2u);
    struct Case
    {
        uint32_t option;
        int32_t source;
    };
    // Options 3 and 4 both load as Art-Net, and the unknown value 5 falls back to internal.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{5, 0}}) {
        // Starts from a source other than the expected one, so that Init has to change it. This
        // must come before the option is written, because SetSource stores its own value there.
        Manager().SetSource(c.source == 0 ? 1 : 0);
        options.SetTimecodeSource(c.option);
        Manager().Init(&options);
        EXPECT_EQ(Manager().GetSource(), c.source) << c.option;
    }
}

} // namespace
