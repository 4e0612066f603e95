// The tasks that reach outside the show: a DMX channel set, bumped, toggled
// and inverted through its action (a list's and a cue's), OSC messages read
// back by oscdump and as bytes, and UDP texts read back from sockets of a
// private network namespace.
#include "ActionRig.h"
#include "../network/NetworkTestSupport.h"
#include "engine/actions/ActionCueOwner.h"
#include "engine/actions/ActionTaskDmx.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/actions/ActionTaskUdp.h"
#include "engine/network/OscManager.h"
#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/colour/ColourRgba.h"
#include "utils/fixtures/FixtureAddress.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace actiontest;
using namespace nettest;

namespace {

// NaN fails every ordered comparison, so clamping alone need not settle it. The tables below pin
// what it turns into: level 0 on a DMX channel, no message for an unsigned OSC value, the number 0
// in a UDP text.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

CIpAddress Loopback(uint16_t port)
{
    CIpAddress address;
    address.SetHostOrder(0x7F000001u);
    address.SetPort(port);
    return address;
}

// Wraps host and port into the argument that the OSC and UDP tasks carry as their identifier,
// which is their destination.
CArgument Address(uint32_t host, uint16_t port)
{
    CIpAddress address;
    address.SetHostOrder(host);
    address.SetPort(port);
    return CArgument::CArgumentOfIpAddress(address);
}

// A list's action with one task at a time, over two universes.
class OutputTaskTest : public ::testing::Test
{
protected:
    // The engine inside rig is handed to universes, so rig has to stay declared ahead of
    // universes: members are built in the order of their declaration.
    OutputTaskTest() : universes(&rig.engine)
    {
        // Two universes, indices 0 and 1. The tests mostly write to index 1, so that a write gone
        // astray to the first universe shows.
        universes.Add(true);
        universes.Add(true);
        // The links must point at universes before an action runs; a DMX task reaches its channels
        // through them and does nothing when the pointer is null.
        rig.Relink([this](CActionLinks& links) { links.universes = &universes; });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
    }
    // Members are destroyed in reverse order, universes before rig. Clearing the manager in the
    // destructor body takes the lists, actions and tasks away while the universes they are linked
    // to still exist.
    ~OutputTaskTest() override { rig.manager.Clear(); }

    // Swaps the action's tasks for one new task and returns it. The pointer holds only until the
    // next call, which clears the tasks again. Null is checked with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    CActionTask* Task(std::int32_t kind, std::int32_t feature, std::int32_t function)
    {
        action->ClearTasks();
        CActionTask* task = action->AddTask(kind, -1, true);
        EXPECT_NE(task, nullptr);
        task->SetFeature(feature);
        task->SetFunction(function);
        // Read back so that a feature or function the task did not keep shows here, and not later
        // as a puzzling level or message.
        EXPECT_EQ(task->GetFeature(), feature);
        EXPECT_EQ(task->GetFunction(), function);
        return task;
    }
    // The universe counts from 0 and the channel from 1, so the defaults name channel 10 of the
    // second universe.
    CActionTask* Dmx(std::int32_t feature, std::int32_t function, uint8_t universe = 1, uint16_t channel = 10)
    {
        CActionTask* task = Task(CActionTaskDmx::kKind, feature, function);
        task->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(universe, channel)));
        return task;
    }
    // GetLevel counts channels from 0 while the addresses count from 1: channel 10 is read at
    // index 9. That is also why the tests preset this channel with SetLevel(9, ...).
    uint8_t Level(uint8_t universe = 1, uint16_t channel = 10) const
    {
        return universes.GetUniverse(universe)->GetLevel(channel - 1);
    }
    // With no value given the action gets an empty argument, which is enough for Set and Toggle
    // since they take their number from argument 2.
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }

    ActionRig rig;
    CUniverseManager universes;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

// ---------------------------------------------------------------------------
// DMX

TEST_F(OutputTaskTest, DmxLevelsComeFromTheFunctionAndAreHeldToTheByte)
{
    // One run of the task. argument2 is applied only for Set; the other functions take their level
    // from value.
    struct Case
    {
        std::int32_t function;
        CArgument value;
        uint32_t argument2;
        uint8_t level;
    };
    const CArgument none;
    // Control scales to 255 and drops the fraction: 0.5 gives 127.5, so 127. The inverted form
    // counts down from full: 0.25 leaves 0.75, which is 191.25, so 191. Results are held to
    // 0..255, and NaN gives 0 both ways, not 255 when inverted. The third Set row shows that the
    // value is ignored: 0.1 would be 25 under Control, but argument 2 says 0.
    const std::vector<Case> cases = {
        {TaskFunction::Set, none, 200, 200},
        {TaskFunction::Set, none, 300, 255},
        {TaskFunction::Set, CArgument::CArgumentOfFloat(0.1f), 0, 0},
        {TaskFunction::Control, CArgument::CArgumentOfFloat(1.0f), 0, 255},
        {TaskFunction::Control, CArgument::CArgumentOfFloat(0.5f), 0, 127},
        {TaskFunction::Control, CArgument::CArgumentOfFloat(2.0f), 0, 255},
        {TaskFunction::Control, CArgument::CArgumentOfFloat(-0.5f), 0, 0},
        {TaskFunction::Control, CArgument::CArgumentOfFloat(kNaN), 0, 0},
        {TaskFunction::Control, CArgument::CArgumentOfBool(true), 0, 255},
        {TaskFunction::Control, CArgument::CArgumentOfBool(false), 0, 0},
        {TaskFunction::InvertedControl, CArgument::CArgumentOfFloat(1.0f), 0, 0},
        {TaskFunction::InvertedControl, CArgument::CArgumentOfFloat(0.0f), 0, 255},
        {TaskFunction::InvertedControl, CArgument::CArgumentOfFloat(0.25f), 0, 191},
        {TaskFunction::InvertedControl, CArgument::CArgumentOfFloat(-1.0f), 0, 255},
        {TaskFunction::InvertedControl, CArgument::CArgumentOfFloat(kNaN), 0, 0},
    };
    for (const Case& c : cases) {
        // 77 is a level that no row expects, so a task that wrote nothing cannot pass by finding
        // the level of the row before.
        universes.GetUniverse(1)->SetLevel(9, 77);
        CActionTask* task = Dmx(CActionTaskDmx::kFeatureSetValue, c.function);
        // Choosing the function also settles argument 2: under Set it is there as an unsigned
        // number to fill in, under the two control functions it stays Unknown.
        if (c.function == TaskFunction::Set) {
            ASSERT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unsigned);
            task->SetArgument2(CArgument::CArgumentOfUnsigned(c.argument2));
        } else {
            EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unknown);
        }
        Run(c.value);
        EXPECT_EQ(Level(), c.level) << "function " << c.function << " value " << c.value.GetFloat();
        EXPECT_EQ(Level(0, 10), 0) << "the other universe is untouched";
    }
}

// A DMX address of the file is taken only as a whole "universe:channel" of a
// channel there is. Anything else is refused: the task does nothing (never
// channel 1 of the first universe, the default address, nor a channel a
// number wrapped onto), one line names the action, the task and the text,
// and the file gets the argument back as it was read. An address given later
// puts the task to work.
TEST_F(OutputTaskTest, DmxAddressesOfTheFileAreTakenWholeOrRefused)
{
    // Both labels reappear in the log line expected further down.
    action->SetLabel("Go");
    list->SetLabel("Wall");
    // The text of the file counts universes from 1, the universe field from 0: "2:10" is expected
    // as universe 1, channel 10. The channel counts from 1 in both.
    struct Row
    {
        std::string argument;  // the argument elements of the task
        int universe;          // the universe and channel set, -1 when refused
        int channel;
        std::string refused;   // the text the log line names
    };
    const auto address = [](const std::string& text) {
        return "<argument type=\"DmxAddress\">" + text + "</argument>";
    };
    // A point works as separator as well as a colon, and a plus sign is taken. "70:1" is a whole
    // address, so it is not refused and logs nothing, though with two universes there is no
    // channel for it to set. The refused numbers are picked to land on a real channel if cut to
    // fewer bits: 4294967297 is 2^32 + 1, and -255 in eight bits is 1.
    const std::vector<Row> rows = {
        {address("2:10"), 1, 10, ""},
        {address("2.10"), 1, 10, ""},
        {address("+1:+512"), 0, 512, ""},
        {address("70:1"), 69, 1, ""},
        {address("x:y"), -1, 0, "x:y"},
        {address("4294967297:1"), -1, 0, "4294967297:1"},
        {address("257:1"), -1, 0, "257:1"},        // the universe would wrap to the first
        {address("-255:1"), -1, 0, "-255:1"},
        {address("0:1"), -1, 0, "0:1"},
        {address("1:65537"), -1, 0, "1:65537"},    // the channel would wrap to 1
        {address("1:-65535"), -1, 0, "1:-65535"},
        {address("1:0"), -1, 0, "1:0"},
        {address("1:513"), -1, 0, "1:513"},
        {address("5"), -1, 0, "5"},                // no channel: it would stay at 1
        {address("1:1:1"), -1, 0, "1:1:1"},
        {address("1:"), -1, 0, "1:"},
        {address(":5"), -1, 0, ":5"},
        {address("1:1x"), -1, 0, "1:1x"},
        {address(""), -1, 0, ""},
        {"<argument type=\"Unsigned\">65536</argument>", -1, 0, "65536"},  // its bytes would read as 1:1
        {"<argument type=\"String\">1:1</argument>", -1, 0, "1:1"},
        {"<argument>1:1</argument>", -1, 0, "1:1"},
        {"", -1, 0, ""},  // no address at all
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        // Everything goes back to zero for each row, since the check after the run looks at all
        // 1024 channels and an accepted row leaves its 200 behind.
        for (uint8_t u = 0; u < 2; ++u)
            for (int32_t channel = 0; channel < 512; ++channel)
                universes.GetUniverse(u)->SetLevel(channel, 0);
        // Started before the XML is read and kept until the end of the row, so the single line
        // expected for a refusal is counted over reading, running and writing together.
        LogCapture log;
        // The task element is put together from the names the program uses for kind, feature and
        // function. Where the row has no address the level is left out too; otherwise the 200
        // would move up to be the first argument.
        const std::string task = "<task type=\"" + ActionTaskKindName(CActionTaskDmx::kKind) + "\" feature=\"" +
                                 ActionTaskFeatureName(CActionTaskDmx::kFeatureSetValue) + "\" function=\"" +
                                 ActionTaskFunctionName(TaskFunction::Set) + "\">" + row.argument +
                                 (row.argument.empty() ? "" : "<argument type=\"Unsigned\">200</argument>") + "</task>";
        TiXmlDocument document;
        document.Parse(("<action label=\"Go\"><tasks>" + task + "</tasks></action>").c_str());
        action->ClearTasks();
        action->ReadXml(*document.RootElement(), 0);
        ASSERT_EQ(action->GetTaskCount(), 1u);
        // The cast checks that the kind name in the XML led to a DMX task, and gives access to the
        // refusal, which the base class pointer is not used for here.
        auto* dmx = dynamic_cast<CActionTaskDmx*>(action->GetTask(0));
        ASSERT_NE(dmx, nullptr);
        const bool refused = row.universe < 0;
        EXPECT_EQ(dmx->IsAddressRefused(), refused);
        // The value 1.0 would be level 255 under Control. Set ignores it, so the channel must show
        // the 200 of argument 2.
        Run(CArgument::CArgumentOfFloat(1.0f));
        for (uint8_t u = 0; u < 2; ++u)
            for (int32_t channel = 0; channel < 512; ++channel) {
                // A refused row has universe -1 and "70:1" has 69; u reaches neither, so for those
                // rows every channel has to be 0.
                const bool named = u == row.universe && channel + 1 == row.channel;
                ASSERT_EQ(universes.GetUniverse(u)->GetLevel(channel), named ? 200 : 0) << int(u) << ":" << channel + 1;
            }
        // Running the action logs lines of its own, which are not of interest here. Calling rfind
        // with position 0 tests whether a line starts with the given text.
        std::vector<std::string> lines = log.Lines();
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("Action|3|Executing", 0) == 0; }),
                    lines.end());
        if (!refused) {
            // The streamed text is built only when the check fails, and then there is at least one
            // line, so front() is not called on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        // Comparing the whole vector asks for exactly one line: a second refusal logged by the run
        // would fail as much as a missing one.
        EXPECT_EQ(lines, (std::vector<std::string>{"Action|2|Refused the DMX address \"" + row.refused +
                                                    "\" of task 1 of action \"Go\" of actionlist \"Wall\": it does "
                                                    "not read as one; the task does nothing"}));
        EXPECT_EQ(dmx->GetRefusedAddress(), row.refused);
        // Written back as read; the task element read again is refused again.
        TiXmlElement written("task");
        // The task is written into an element standing on its own, then printed to text so that it
        // can be compared and read in again.
        dmx->WriteXml(written);
        TiXmlPrinter printer;
        written.Accept(&printer);
        // An empty address element and no address at all are both written as an empty DmxAddress
        // element. Other refused arguments come back with their own type, or with none, and the
        // same text.
        const std::string kept = row.argument.empty() ? "<argument type=\"DmxAddress\" />"
                                 : row.refused.empty() ? "<argument type=\"DmxAddress\" />"
                                                       : row.argument;
        // The kept element has to start where the first argument element starts, because the
        // address is the first argument when the task is read again.
        EXPECT_EQ(printer.Str().find("<argument"), printer.Str().find(kept)) << printer.Str();
        // The level beside a refused address must survive too, or saving the show would lose it.
        // The row without arguments never had one.
        if (!row.argument.empty()) {
            EXPECT_NE(printer.Str().find("<argument type=\"Unsigned\">200</argument>"), std::string::npos)
                << printer.Str();
        }
        TiXmlDocument reread;
        // A second pass from the text just written: the refusal and its text must not wear off by
        // saving and loading.
        reread.Parse(("<action label=\"Go\"><tasks>" + printer.Str() + "</tasks></action>").c_str());
        action->ClearTasks();
        action->ReadXml(*reread.RootElement(), 0);
        ASSERT_EQ(action->GetTaskCount(), 1u);
        EXPECT_TRUE(static_cast<CActionTaskDmx*>(action->GetTask(0))->IsAddressRefused());
        EXPECT_EQ(static_cast<CActionTaskDmx*>(action->GetTask(0))->GetRefusedAddress(), row.refused);
    }
    // Given an address, the task writes it.
    auto* dmx = static_cast<CActionTaskDmx*>(action->GetTask(0));
    // The task still there is the one of the last row, which had neither address nor level, so
    // both are given here. The new address alone has to lift the refusal, as IsAddressRefused must
    // now be false.
    dmx->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(1, 10)));
    dmx->SetArgument2(CArgument::CArgumentOfUnsigned(200));
    EXPECT_FALSE(dmx->IsAddressRefused());
    Run(CArgument::CArgumentOfFloat(1.0f));
    EXPECT_EQ(Level(1, 10), 200);
}

TEST_F(OutputTaskTest, DmxAddressesOutsideTheUniversesAreIgnored)
{
    // Here the addresses are set on the task directly and do not come from the file. Channels 0
    // and 513 lie just outside 1..512, and universes 5 and 255 are beyond the two that exist.
    for (const auto& [universe, channel] : std::vector<std::pair<uint8_t, uint16_t>>{{1, 0}, {1, 513}, {5, 1}, {255, 512}}) {
        CActionTask* task = Dmx(CActionTaskDmx::kFeatureSetValue, TaskFunction::Set, universe, channel);
        task->SetArgument2(CArgument::CArgumentOfUnsigned(99));
        Run();
    }
    // Both universes are searched in full, since an address out of range could also end up on a
    // neighbouring channel or in the other universe.
    for (uint8_t u = 0; u < 2; ++u)
        for (int32_t channel = 0; channel < 512; ++channel)
            ASSERT_EQ(universes.GetUniverse(u)->GetLevel(channel), 0) << int(u) << ":" << channel;
    // Channel 512 is the last one written.
    CActionTask* task = Dmx(CActionTaskDmx::kFeatureSetValue, TaskFunction::Set, 1, 512);
    task->SetArgument2(CArgument::CArgumentOfUnsigned(99));
    Run();
    EXPECT_EQ(Level(1, 512), 99);
    // Without universes nothing is done.
    rig.Relink([](CActionLinks& links) { links.universes = nullptr; });
    // Level() reads the fixture's own universes, not the links, so it still sees the channel. Had
    // the toggle reached it, 99 would have become 5.
    task = Dmx(CActionTaskDmx::kFeatureSetValue, TaskFunction::Toggle, 1, 512);
    task->SetArgument2(CArgument::CArgumentOfUnsigned(5));
    Run();
    EXPECT_EQ(Level(1, 512), 99);
}

// The level found on the channel decides: at 200 a run leaves 0, and from 0 or from 13 it leaves
// 200. A channel that is merely not zero therefore does not count as switched on.
TEST_F(OutputTaskTest, DmxToggleAlternatesBetweenItsLevelAndZero)
{
    CActionTask* task = Dmx(CActionTaskDmx::kFeatureSetValue, TaskFunction::Toggle);
    task->SetArgument2(CArgument::CArgumentOfUnsigned(200));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Run();
        seen.push_back(Level());
    }
    EXPECT_EQ(seen, (std::vector<int>{200, 0, 200, 0}));
    // A channel at another level goes to the task's level first.
    universes.GetUniverse(1)->SetLevel(9, 13);
    Run();
    EXPECT_EQ(Level(), 200);
}

// Time moves only through Tick, in seconds, so the test does not wait. The second bump comes at
// 0.5 s; the checks after it fall at 1.1, 1.4 and 1.6 s, which is 0.6, 0.9 and 1.1 s after that
// bump. The channel drops only at the last of these.
TEST_F(OutputTaskTest, DmxBumpFallsToZeroASecondAfterTheLastBump)
{
    CActionTask* task = Dmx(CActionTaskDmx::kFeatureBump, TaskFunction::Set);
    task->SetArgument2(CArgument::CArgumentOfUnsigned(200));
    Run();
    EXPECT_EQ(Level(), 200);
    // The bump leaves a running timer with the manager; Tick counts it down and writes the zero
    // when it ends.
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 1u);
    rig.manager.Tick(0.5);
    EXPECT_EQ(Level(), 200);
    Run(); // the second bump, half a second after the first
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 1u) << "one entry per task";
    rig.manager.Tick(0.6);
    EXPECT_EQ(Level(), 200) << "1.1 s after the first, 0.6 s after the second";
    rig.manager.Tick(0.3);
    EXPECT_EQ(Level(), 200);
    rig.manager.Tick(0.2);
    EXPECT_EQ(Level(), 0) << "1.1 s after the second";
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 0u);
    // The channel set by other means meanwhile stays as it is.
    universes.GetUniverse(1)->SetLevel(9, 40);
    // With the timer gone a later Tick has nothing left to write, so 40 stays.
    rig.manager.Tick(2.0);
    EXPECT_EQ(Level(), 40);

    // "Set Value" never falls back.
    task = Dmx(CActionTaskDmx::kFeatureSetValue, TaskFunction::Control);
    // The same kind of task under the other feature starts no timer, so even five seconds later
    // the level stands.
    Run(CArgument::CArgumentOfFloat(1.0f));
    rig.manager.Tick(5.0);
    EXPECT_EQ(Level(), 255);
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 0u);
}

// The least an action needs as the owner in a cue: fixed indices and labels, with no cue or
// cuelist behind them.
class CueOwner : public CActionCueOwner
{
public:
    std::int32_t GetCueIndex() const override { return 0; }
    std::string GetCueLabel() const override { return "Cue"; }
    std::int32_t GetCuelistIndex() const override { return 0; }
    std::string GetCuelistLabel() const override { return "List"; }
};

TEST_F(OutputTaskTest, ABumpInACuesActionEndsToo)
{
    CueOwner owner;
    // The action belongs to the test and not to a list of the manager, but it is given the
    // manager's links. That is how its bump comes to be counted and ended by rig.manager. The
    // owner is declared first and so outlives the action that points to it.
    auto cueAction = std::make_unique<CAction>(&rig.engine, &owner, &rig.manager.GetLinks());
    CActionTask* task = cueAction->AddTask(CActionTaskDmx::kKind, -1, true);
    ASSERT_NE(task, nullptr);
    task->SetFeature(CActionTaskDmx::kFeatureBump);
    task->SetFunction(TaskFunction::Control);
    task->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(0, 3)));
    cueAction->Execute(CArgument::CArgumentOfFloat(0.5f), 0);
    EXPECT_EQ(Level(0, 3), 127);
    rig.manager.Tick(0.9);
    EXPECT_EQ(Level(0, 3), 127);
    // 0.9 and 0.2 add up to 1.1 s, just past the second a bump lasts.
    rig.manager.Tick(0.2);
    EXPECT_EQ(Level(0, 3), 0);

    // A task that goes while its bump runs leaves no timer behind.
    cueAction->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 1u);
    // Destroying the action destroys the task, which must take its timer out of the manager. A
    // timer left behind would have Tick reach for a task that is gone. Nobody writes the zero
    // then, hence the 255 at the end.
    cueAction.reset();
    EXPECT_EQ(rig.manager.GetRunningTimerCount(), 0u);
    rig.manager.Tick(2.0);
    EXPECT_EQ(Level(0, 3), 255) << "left at its present level";
}

// The three kinds read back from the show file what they wrote: kind,
// feature, function, identifier and both arguments.
TEST_F(OutputTaskTest, OutputTasksRoundTripThroughTheActionElement)
{
    // Functions are left as they are for the first two tasks, so the defaults go through the file
    // along with the values set here.
    action->ClearTasks();
    CActionTask* dmx = action->AddTask(CActionTaskDmx::kKind, -1, true);
    dmx->SetFeature(CActionTaskDmx::kFeatureBump);
    dmx->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(1, 42)));
    dmx->SetArgument2(CArgument::CArgumentOfUnsigned(200));
    CActionTask* osc = action->AddTask(CActionTaskOsc::kKind, -1, true);
    osc->SetFeature(CActionTaskOsc::kFeatureColour);
    osc->SetIdentifier(Address(0x0A000005u, 9000));
    osc->SetArgument1(CArgument::CArgumentOfString("/wash"));
    osc->SetArgument2(CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30)));
    CActionTask* udp = action->AddTask(CActionTaskUdp::kKind, -1, true);
    udp->SetFeature(CActionTaskUdp::kFeatureUnsigned);
    udp->SetFunction(TaskFunction::Control);
    udp->SetIdentifier(Address(0x7F000001u, 7001));
    udp->SetArgument1(CArgument::CArgumentOfString("level "));
    ASSERT_EQ(action->GetTaskCount(), 3u);

    TiXmlElement written("action");
    action->WriteXml(written);
    // The copy is a second action of the same list, filled straight from the element with no text
    // in between.
    CAction* copy = rig.AddAction(list);
    copy->ReadXml(written, 0);
    ASSERT_EQ(copy->GetTaskCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const CActionTask* a = action->GetTask(i);
        const CActionTask* b = copy->GetTask(i);
        EXPECT_EQ(b->GetKind(), a->GetKind()) << i;
        EXPECT_EQ(b->GetFeature(), a->GetFeature()) << i;
        EXPECT_EQ(b->GetFunction(), a->GetFunction()) << i;
        EXPECT_TRUE(CArgument::Equals(b->GetIdentifier(), a->GetIdentifier())) << i;
        EXPECT_TRUE(CArgument::Equals(b->GetArgument1(), a->GetArgument1())) << i;
        EXPECT_TRUE(CArgument::Equals(b->GetArgument2(), a->GetArgument2())) << i;
    }
    // Writing the copy once more and comparing the text also catches what the getters above do not
    // show, such as an attribute lost or an element out of place.
    TiXmlElement again("action");
    copy->WriteXml(again);
    TiXmlPrinter first;
    written.Accept(&first);
    TiXmlPrinter second;
    again.Accept(&second);
    EXPECT_EQ(std::string(second.CStr()), std::string(first.CStr()));
}

// ---------------------------------------------------------------------------
// Conversions of the OSC and UDP tasks

std::string Describe(const std::optional<CArgument>& value)
{
    // No value means the conversion found nothing to send, which differs from a value of 0 or an
    // empty string.
    if (!value)
        return "nothing";
    switch (value->GetKind()) {
    // The letters follow the OSC type tags: f, i, s, T, F and r. FloatText gives enough digits to
    // tell floats apart, so 0.1f reads 0.100000001.
    case ArgumentKind::Float: return "f " + CActionTaskOsc::FloatText(value->GetFloat());
    case ArgumentKind::Unsigned: return "i " + std::to_string(value->GetUnsigned());
    case ArgumentKind::String: return "s " + value->GetString();
    case ArgumentKind::Bool: return value->GetBool() ? "T" : "F";
    case ArgumentKind::Colour: {
        char text[16];
        // Eight hex digits with alpha in front: opaque black reads FF000000. The text needs 11
        // bytes with its closing zero, so 16 are enough.
        std::snprintf(text, sizeof text, "r %08X", CColourRgba::CColourRgbaOfColourValue(value->GetColour()).GetValue());
        return text;
    }
    default: return "kind " + std::to_string(value->GetKind());
    }
}

TEST(OscTaskConversion, EachFeatureTurnsTheValueIntoItsKind)
{
    using A = CArgument;
    // expected is in the form Describe gives, so kind and value are compared in one string.
    struct Case
    {
        std::int32_t feature;
        CArgument value;
        std::string expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Floats lose their fraction on the way to unsigned and are not scaled: 0.75 is 0. Negative
    // ones wrap in 32 bits, so -3 is 2^32 - 3 = 4294967293, while NaN, infinity and 1e10, which is
    // past 2^32, give nothing. A bool is true only above zero: 0.01 is, -1 is not. 256 guards
    // against looking at the low byte alone, which is 0. Bools stay bools under the string
    // feature, and strings stay strings under the unsigned one.
    const std::vector<Case> cases = {
        {CActionTaskOsc::kFeatureString, A::CArgumentOfFloat(0.1f), "s 0.100000001"},
        {CActionTaskOsc::kFeatureString, A::CArgumentOfFloat(-inf), "s -inf"},
        {CActionTaskOsc::kFeatureString, A::CArgumentOfUnsigned(42), "s 42"},
        {CActionTaskOsc::kFeatureString, A::CArgumentOfBool(true), "T"},
        {CActionTaskOsc::kFeatureFloat, A::CArgumentOfFloat(0.25f), "f 0.25"},
        {CActionTaskOsc::kFeatureFloat, A::CArgumentOfBool(true), "f 1"},
        {CActionTaskOsc::kFeatureFloat, A::CArgumentOfUnsigned(7), "f 7"},
        {CActionTaskOsc::kFeatureFloat, A::CArgumentOfString("x"), "f 0"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfBool(true), "i 1"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(3.0f), "i 3"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(0.75f), "i 0"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(1.5f), "i 1"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(-1.0f), "i 4294967295"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(-3.0f), "i 4294967293"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(kNaN), "nothing"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(inf), "nothing"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfFloat(1e10f), "nothing"},
        {CActionTaskOsc::kFeatureUnsigned, A::CArgumentOfString("x"), "s x"},
        {CActionTaskOsc::kFeatureBool, A::CArgumentOfFloat(0.0f), "F"},
        {CActionTaskOsc::kFeatureBool, A::CArgumentOfFloat(0.01f), "T"},
        {CActionTaskOsc::kFeatureBool, A::CArgumentOfFloat(-1.0f), "F"},
        {CActionTaskOsc::kFeatureBool, A::CArgumentOfUnsigned(256), "T"},
        {CActionTaskOsc::kFeatureBool, A::CArgumentOfUnsigned(0), "F"},
        {CActionTaskOsc::kFeatureColour, A::CArgumentOfFloat(1.0f), "r FFFFFFFF"},
        {CActionTaskOsc::kFeatureColour, A::CArgumentOfFloat(0.0f), "r FF000000"},
        {CActionTaskOsc::kFeatureColour, A::CArgumentOfFloat(kNaN), "r FF000000"},
        {CActionTaskOsc::kFeatureSend, A::CArgumentOfUnsigned(5), "i 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(CActionTaskOsc::MessageArgument(c.feature, c.value)), c.expected)
            << "feature " << c.feature << " from " << Describe(c.value);
    // Half white: each of red, green and blue near 127, alpha kept.
    const std::optional<CArgument> half =
        CActionTaskOsc::MessageArgument(CActionTaskOsc::kFeatureColour, CArgument::CArgumentOfFloat(0.5f));
    // 0.5 of 255 is 127.5, so a tolerance of 1 takes either rounding. Alpha must stay at 255 and
    // not be halved with the colour.
    ASSERT_TRUE(half);
    const CColourRgba colour = CColourRgba::CColourRgbaOfColourValue(half->GetColour());
    EXPECT_NEAR(colour.GetRed(), 127, 1);
    EXPECT_NEAR(colour.GetBlue(), 127, 1);
    EXPECT_EQ(colour.GetAlpha(), 255);
}

// ---------------------------------------------------------------------------
// Over the network

class NetworkTaskTest : public OutputTaskTest
{
protected:
    // Builds options, then both managers on top of them, waits for their servers and only then
    // links them to the actions. The fixed ports 8000 and 7000 rely on the private network, where
    // other programs of the machine do not hold them; without it the tests are skipped.
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The process id keeps the folders of test programs running side by side apart.
        folder = std::filesystem::path(::testing::TempDir()) / ("tasks-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        COptionsHost host;
        host.dataDirectory = folder.string();
        options = std::make_unique<COptions>(&optionsParent, host);

        osc = std::make_unique<COscManager>(&parts, std::vector<CIpAddress>{}, [] { return uint64_t{1000}; });
        COscLinks oscLinks;
        oscLinks.options = options.get();
        osc->Init(oscLinks, 8000, "127.0.0.1");
        udp = std::make_unique<CUdpManager>(&parts, std::vector<CIpAddress>{}, [] { return uint64_t{1000}; });
        CUdpLinks udpLinks;
        udpLinks.options = options.get();
        udp->Init(udpLinks, 7000, "127.0.0.1");
        // The servers do not have to be up when Init returns. A failed ASSERT in SetUp keeps the
        // test body from running, so no test sends through a manager that is not running.
        ASSERT_TRUE(WaitFor([&] {
            return osc->GetState() == CBaseUdpServer::kRunning && udp->GetState() == CBaseUdpServer::kRunning;
        }));
        rig.Relink([this](CActionLinks& links) {
            links.osc = osc.get();
            links.udp = udp.get();
        });
    }
    // Taken down in the reverse of the dependencies: tasks first, then the managers they send
    // through, then the options both managers point to, and the folder last. This also runs after
    // a skipped SetUp, where the pointers are null and the folder is an empty path; the error code
    // keeps remove_all from throwing.
    void TearDown() override
    {
        rig.manager.Clear();
        osc.reset();
        udp.reset();
        options.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The datagrams that reach the socket within a short wait.
    static std::vector<std::string> Received(TestSocket& socket)
    {
        // Reads until 300 ms pass without a datagram, so a surplus message is found as well. Each
        // call therefore costs at least that wait, also where nothing is expected. An empty
        // datagram would end the reading like a timeout.
        std::vector<std::string> texts;
        socket.SetReceiveTimeout(300);
        for (;;) {
            const std::vector<uint8_t> bytes = socket.Receive();
            if (bytes.empty())
                return texts;
            texts.emplace_back(bytes.begin(), bytes.end());
        }
    }

    // Options are declared ahead of the managers, so they would outlive them even if the members
    // were destroyed without TearDown.
    std::filesystem::path folder;
    enginetest::RecordingParent optionsParent;
    enginetest::RecordingParent parts;
    std::unique_ptr<COptions> options;
    std::unique_ptr<COscManager> osc;
    std::unique_ptr<CUdpManager> udp;
};

TEST_F(NetworkTaskTest, UdpTasksAppendTheirNumberAndCloseWithAZeroByte)
{
    TestSocket target;
    // One run of a task whose text is "level "; expected leaves out the closing zero byte, which
    // the comparison adds.
    struct Case
    {
        std::int32_t feature;
        std::int32_t function;
        CArgument value;
        std::string expected;
    };
    using A = CArgument;
    // Unlike the OSC task, the unsigned feature here scales floats by 255: 0.5 becomes 127, and
    // -0.5 becomes -127 with its sign kept. Bools and unsigned numbers are not scaled, so true is
    // 1 and 1000 stays 1000. Plain sending adds no number at all.
    const std::vector<Case> cases = {
        {CActionTaskUdp::kFeatureUnsigned, TaskFunction::Control, A::CArgumentOfFloat(0.5f), "level 127"},
        {CActionTaskUdp::kFeatureFloat, TaskFunction::Control, A::CArgumentOfFloat(0.5f), "level 0.5"},
        {CActionTaskUdp::kFeatureFloat, TaskFunction::Control, A::CArgumentOfFloat(0.1f), "level 0.100000001"},
        {CActionTaskUdp::kFeatureFloat, TaskFunction::Control, A::CArgumentOfUnsigned(3), "level 3"},
        {CActionTaskUdp::kFeatureFloat, TaskFunction::Control, A::CArgumentOfBool(true), "level 1"},
        {CActionTaskUdp::kFeatureUnsigned, TaskFunction::Control, A::CArgumentOfBool(true), "level 1"},
        {CActionTaskUdp::kFeatureUnsigned, TaskFunction::Control, A::CArgumentOfUnsigned(1000), "level 1000"},
        {CActionTaskUdp::kFeatureUnsigned, TaskFunction::Control, A::CArgumentOfFloat(kNaN), "level 0"},
        {CActionTaskUdp::kFeatureUnsigned, TaskFunction::Control, A::CArgumentOfFloat(-0.5f), "level -127"},
        {CActionTaskUdp::kFeatureSend, TaskFunction::Set, A::CArgumentOfFloat(0.5f), "level "},
    };
    for (const Case& c : cases) {
        CActionTask* task = Task(CActionTaskUdp::kKind, c.feature, c.function);
        EXPECT_EQ(task->GetIdentifier().GetKind(), ArgumentKind::IpAddress);
        EXPECT_EQ(task->GetIdentifier().GetIpAddress().GetHostOrder(), 0u);
        task->SetIdentifier(Address(0x7F000001u, target.GetPort()));
        task->SetArgument1(CArgument::CArgumentOfString("level "));
        Run(c.value);
        // Comparing the vector asks for exactly one datagram, with one zero byte at its end.
        EXPECT_EQ(Received(target), std::vector<std::string>{c.expected + std::string(1, '\0')}) << c.expected;
    }
    // Under Set the number is argument 2's.
    CActionTask* task = Task(CActionTaskUdp::kKind, CActionTaskUdp::kFeatureUnsigned, TaskFunction::Set);
    task->SetIdentifier(Address(0x7F000001u, target.GetPort()));
    task->SetArgument1(CArgument::CArgumentOfString("go "));
    ASSERT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unsigned);
    task->SetArgument2(CArgument::CArgumentOfUnsigned(42));
    // The value would give "go 255" if it were used; under Set it has no say.
    Run(CArgument::CArgumentOfFloat(1.0f));
    // The zero is added as a character, since one written inside the literal would be lost when
    // the string is built from it.
    EXPECT_EQ(Received(target), std::vector<std::string>{std::string("go 42") + '\0'});
}

TEST_F(NetworkTaskTest, TasksWithoutAFirstOctetSendToEveryDestinationOfTheOptions)
{
    TestSocket first;
    TestSocket second;
    TestSocket named;
    // The options keep separate lists for UDP and OSC, and both sockets go into both. The index of
    // an entry just added is the count less one. The managers are already running, so they must
    // take up destinations added later.
    for (uint16_t port : {first.GetPort(), second.GetPort()}) {
        options->AddUdpForwardAddress();
        options->SetUdpForwardAddress(options->GetUdpForwardCount() - 1, Loopback(port));
        options->AddOscForwardAddress();
        options->SetOscForwardAddress(options->GetOscForwardCount() - 1, Loopback(port));
    }
    // 0.0.0.0 and 0.1.2.3 both mean every destination.
    for (uint32_t host : {0x00000000u, 0x00010203u}) {
        // Port 9 belongs to neither socket: when the first octet is 0, the ports come from the
        // options and the one in the identifier is not used.
        CActionTask* task = Task(CActionTaskUdp::kKind, CActionTaskUdp::kFeatureSend, TaskFunction::Set);
        task->SetIdentifier(Address(host, 9));
        task->SetArgument1(CArgument::CArgumentOfString("all"));
        Run();
        for (TestSocket* socket : {&first, &second})
            EXPECT_EQ(Received(*socket), std::vector<std::string>{std::string("all") + '\0'});

        task = Task(CActionTaskOsc::kKind, CActionTaskOsc::kFeatureBool, TaskFunction::Control);
        task->SetIdentifier(Address(host, 9));
        task->SetArgument1(CArgument::CArgumentOfString("/on"));
        Run(CArgument::CArgumentOfFloat(1.0f));
        // The length is given because the literal holds zero bytes. OSC pads each string to four
        // bytes: address and type tags take four each, and T carries no data after them.
        const std::string message("/on\0,T\0\0", 8);
        for (TestSocket* socket : {&first, &second})
            EXPECT_EQ(Received(*socket), std::vector<std::string>{message});
    }
    // A named destination gets it alone.
    CActionTask* task = Task(CActionTaskOsc::kKind, CActionTaskOsc::kFeatureUnsigned, TaskFunction::Set);
    task->SetIdentifier(Address(0x7F000001u, named.GetPort()));
    task->SetArgument1(CArgument::CArgumentOfString("/a"));
    task->SetArgument2(CArgument::CArgumentOfUnsigned(1));
    Run();
    // Four bytes of address, four of type tags and the number 1 as four bytes, highest first. The
    // length of 12 again keeps the zeros inside.
    EXPECT_EQ(Received(named), std::vector<std::string>{std::string("/a\0\0,i\0\0\0\0\0\1", 12)});
    EXPECT_TRUE(Received(first).empty());
    EXPECT_TRUE(Received(second).empty());

    // A value with no unsigned form sends nothing anywhere.
    task->SetFunction(TaskFunction::Control);
    // Control turns the task to the value of the run in place of argument 2. NaN has no unsigned
    // form, so no datagram goes out, not even one with 0.
    Run(CArgument::CArgumentOfFloat(kNaN));
    EXPECT_TRUE(Received(named).empty());
}

TEST_F(NetworkTaskTest, OscdumpReadsWhatTheOscTasksSend)
{
    // The program that reads the messages back may not be installed; the test is then skipped and
    // does not fail.
    if (!RunCommand(std::string("command -v oscdump >/dev/null")))
        GTEST_SKIP() << "liblo-tools missing";
    uint16_t port = 0;
    {
        // The socket is only there to find a free port. It must be closed before oscdump starts,
        // hence the inner scope, or the port would still be taken.
        TestSocket probe;
        port = probe.GetPort();
    }
    const std::string dump = (folder / "dump.txt").string();
    // Runs in the background so that the test can go on, and timeout ends it after 8 seconds
    // whatever happens. -L writes line by line; without it the file could stay empty until oscdump
    // ends.
    RunCommand("(timeout 8 oscdump -L " + std::to_string(port) + " > " + dump + " 2>&1 &)");
    // UDP keeps nothing for a receiver that is not there yet, so oscdump gets a moment to open its
    // port before the first message.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    using A = CArgument;
    // Each row has an OSC address of its own, which ties a line of the output to the row that sent
    // it.
    struct Case
    {
        std::int32_t feature;
        std::int32_t function;
        CArgument argument2; // under Set
        CArgument value;     // under Control
        const char* address;
        const char* line;
    };
    // The unsigned 4294967295 made from -1.0 is printed as -1, since the OSC type i is a signed
    // 32-bit number. In the last row argument 2 is true and the value 0: T shows that Set sends
    // the argument. That row must stay last, as the wait below looks for its line.
    const std::vector<Case> cases = {
        {CActionTaskOsc::kFeatureSend, TaskFunction::Set, A::CArgumentOfFloat(0.25f), A(), "/send", "/send f 0.250000"},
        {CActionTaskOsc::kFeatureString, TaskFunction::Set, A::CArgumentOfString("go"), A(), "/str", "/str s \"go\""},
        {CActionTaskOsc::kFeatureString, TaskFunction::Control, A(), A::CArgumentOfFloat(0.1f), "/strf",
         "/strf s \"0.100000001\""},
        {CActionTaskOsc::kFeatureFloat, TaskFunction::Control, A(), A::CArgumentOfUnsigned(3), "/flt", "/flt f 3.000000"},
        {CActionTaskOsc::kFeatureUnsigned, TaskFunction::Control, A(), A::CArgumentOfFloat(-1.0f), "/neg",
         "/neg i -1"},
        {CActionTaskOsc::kFeatureBool, TaskFunction::Control, A(), A::CArgumentOfFloat(0.0f), "/off", "/off F"},
        {CActionTaskOsc::kFeatureBool, TaskFunction::Control, A(), A::CArgumentOfFloat(0.01f), "/on", "/on T"},
        {CActionTaskOsc::kFeatureBool, TaskFunction::Set, A::CArgumentOfBool(true), A::CArgumentOfFloat(0.0f), "/set",
         "/set T"},
    };
    for (const Case& c : cases) {
        CActionTask* task = Task(CActionTaskOsc::kKind, c.feature, c.function);
        task->SetIdentifier(Address(0x7F000001u, port));
        task->SetArgument1(CArgument::CArgumentOfString(c.address));
        // Under Control argument 2 is left alone; the rows there carry an empty one.
        if (c.function == TaskFunction::Set)
            task->SetArgument2(c.argument2);
        Run(c.value);
    }
    std::string text;
    // Reads the file anew on each try until the line of the last message is in it. A timeout is
    // not checked here: the loop below then reports the missing lines along with the text that did
    // arrive.
    WaitFor([&] {
        text.clear();
        RunCommand("cat " + dump, &text);
        return text.find("/set T") != std::string::npos;
    });
    for (const Case& c : cases)
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line << " in " << text;
}

} // namespace
