// The MIDI task sending through a MIDI manager over the loopback layer: the
// bytes written equal python3-mido's for the same messages.
#include "../actions/ActionRig.h"
#include "engine/actions/ActionTaskMidi.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "linux/MidiLoopback.h"
#include "support/RunCommand.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

// One action with a single MIDI task, aimed at device 1 whose output is the port "Loop". A test
// sets the task's function and arguments, executes the action and compares what Written takes from
// the port.
class MidiTaskTest : public ::testing::Test
{
protected:
    MidiTaskTest()
    {
        // The port is added before Init and SetOutput, so the device finds it by name.
        loopback.AddPort("Loop", true, true);
        manager.Init();
        manager.GetDevice(1)->SetOutput("Loop");
        rig.Relink([this](CActionLinks& links) { links.midi = &manager; });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
        task = action->AddTask(CActionTaskMidi::kKind, -1, true);
        // The identifier is the number of the device to send to, the one given an output above;
        // another number would send nothing.
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    }
    // After this the list, action and task pointers must not be used, as they came from this
    // manager.
    ~MidiTaskTest() override { rig.manager.Clear(); }

    // The message bytes of each word written, in hex.
    std::vector<std::string> Written()
    {
        std::vector<std::string> out;
        for (uint32_t word : loopback.TakeWritten("Loop")) {
            char text[16];
            const uint8_t status = word & 0xFF;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two. Program 9 on channel 4 therefore reads "c409", with no third
            // byte.
            if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0)
                std::snprintf(text, sizeof text, "%02x%02x", status, (word >> 8) & 0xFF);
            else
                std::snprintf(text, sizeof text, "%02x%02x%02x", status, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
            out.emplace_back(text);
        }
        return out;
    }

    // The order matters: members are destroyed from the last up, so the rig goes before the MIDI
    // manager its links point to, and the manager before the loopback it uses.
    CMidiLoopback loopback;
    CMidiManager manager{nullptr, &loopback};
    ActionRig rig;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
    CActionTask* task = nullptr;
};

TEST_F(MidiTaskTest, SetAndControlSendWhatMidoMakes)
{
    // With its minimum at -1, a level of 0 is not the bottom of the range: it must send 63, as 0.5
    // does in the plain range.
    CArgument signedLevel = CArgument::CArgumentOfFloat(0.0f);
    signedLevel.SetMinimum(-1.0f);
    struct Case
    {
        std::int32_t function;
        CMidiKey key;
        CArgument argument2;
        CArgument value;
    };
    // Each row pairs with the mido message at the same place below, so both lists must change
    // together. The edge rows: 1000 is held to 127, 0.5 gives 63 (63.5 cut down, not rounded up),
    // a NaN gives 0 and infinity 127. The program change takes its program, 9, from the key, not
    // from the value.
    const Case cases[] = {
        {TaskFunction::Set, CMidiKey(9, 2, 60), CArgument::CArgumentOfUnsigned(100), {}},
        {TaskFunction::Set, CMidiKey(11, 0, 7), CArgument::CArgumentOfUnsigned(1000), {}},
        {TaskFunction::Control, CMidiKey(9, 0, 64), {}, CArgument::CArgumentOfFloat(1.0f)},
        {TaskFunction::Control, CMidiKey(11, 15, 1), {}, CArgument::CArgumentOfFloat(0.5f)},
        {TaskFunction::Control, CMidiKey(11, 15, 1), {}, signedLevel},
        {TaskFunction::Control, CMidiKey(9, 0, 64), {}, CArgument::CArgumentOfFloat(std::nanf(""))},
        {TaskFunction::Control, CMidiKey(9, 0, 64), {}, CArgument::CArgumentOfFloat(HUGE_VALF)},
        {TaskFunction::Control, CMidiKey(12, 4, 9), {}, CArgument::CArgumentOfBool(true)},
    };
    // The same messages by mido: note_on, control_change and program_change.
    const char* mido =
        "import mido\n"
        "for m in [mido.Message('note_on', channel=2, note=60, velocity=100),\n"
        "          mido.Message('control_change', channel=0, control=7, value=127),\n"
        "          mido.Message('note_on', channel=0, note=64, velocity=127),\n"
        "          mido.Message('control_change', channel=15, control=1, value=63),\n"
        "          mido.Message('control_change', channel=15, control=1, value=63),\n"
        "          mido.Message('note_on', channel=0, note=64, velocity=0),\n"
        "          mido.Message('note_on', channel=0, note=64, velocity=127),\n"
        "          mido.Message('program_change', channel=4, program=9)]:\n"
        "    print(bytes(m.bytes()).hex())\n";
    std::string expected;
    // Needs python3 with mido installed. The script stands in double quotes on the command line,
    // so it may use only single quotes itself.
    ASSERT_TRUE(RunCommand(std::string("/usr/bin/python3 -c \"") + mido + "\"", &expected));
    std::vector<std::string> lines;
    std::istringstream stream(expected);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // Guards the lines[i] lookups below: a script that broke off midway would print fewer lines
    // than there are cases.
    ASSERT_EQ(lines.size(), std::size(cases));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        task->SetFunction(c.function);
        task->SetArgument1(CArgument::CArgumentOfMidiAddress(c.key));
        // Set sends its second argument, while Control sends the value handed to Execute; the rows
        // leave the unused one empty.
        if (c.function == TaskFunction::Set)
            task->SetArgument2(c.argument2);
        action->Execute(c.value, 0);
        // Written empties the port, so each case sees just its own message, and a message sent
        // twice would fail here as well.
        EXPECT_EQ(Written(), (std::vector<std::string>{lines[i]})) << i;
    }
}

TEST_F(MidiTaskTest, NothingLeavesForEveryChannelOrAMissingDevice)
{
    task->SetFunction(TaskFunction::Set);
    task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)));
    action->Execute(CArgument(), 0);
    EXPECT_TRUE(Written().empty()) << "channel -1 would be 0xFF, a system reset";
    // A valid key again, so that the silence after the next step is owed to the device number
    // alone.
    task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, 0, 60)));
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(7));
    action->Execute(CArgument(), 0);
    EXPECT_TRUE(Written().empty());
    task->SetFunction(TaskFunction::InvertedControl);
    // Back to the device that has an output, so the silence now comes from the function and not
    // from a lack of a port.
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    action->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
    EXPECT_TRUE(Written().empty()) << "Inverted Control sends nothing";
}

} // namespace

namespace {

// The three controller-colour functions: what each value lights, by table,
// sent as a Note On whose bytes mido makes alike.
TEST_F(MidiTaskTest, ColourFunctionsSendThePadValuesOfTheirTables)
{
    const auto colour = [](uint8_t r, uint8_t g, uint8_t b) {
        return CArgument::CArgumentOfColourRgba(CColourRgba(r, g, b));
    };
    // One value and the velocity each of the three functions must send for it.
    struct Case
    {
        CArgument value;
        int launchpad;
        int apc40;
        int ohm;
    };
    // Colours are matched exactly: (1, 2, 3) is in no table and gives 0 for all three, while
    // orange has an entry in two tables and none in the third. On the first two, play states 0 to
    // 3 light as green, yellow, orange and red do, and state 9, outside the range, gives 0. A
    // plain float gives the same as black, even at 1.0.
    const Case cases[] = {
        {colour(0, 0, 0), 12, 0, 0},
        {CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 0, 0)), 12, 0, 0},
        {colour(255, 0, 0), 15, 3, 31},
        {colour(255, 255, 0), 62, 5, 126},
        {colour(255, 128, 0), 63, 5, 0},
        {colour(0, 255, 0), 60, 1, 127},
        {colour(255, 255, 255), 0, 0, 3},
        {colour(87, 253, 233), 0, 0, 7},
        {colour(255, 0, 115), 0, 0, 15},
        {colour(0, 0, 255), 0, 0, 63},
        {colour(1, 2, 3), 0, 0, 0},
        {CArgument::CArgumentOfBool(true), 15, 3, 3},
        {CArgument::CArgumentOfBool(false), 12, 0, 0},
        {CArgument::CArgumentOfPlayState(0), 60, 1, 0},
        {CArgument::CArgumentOfPlayState(1), 62, 5, 0},
        {CArgument::CArgumentOfPlayState(2), 63, 5, 0},
        {CArgument::CArgumentOfPlayState(3), 15, 3, 0},
        {CArgument::CArgumentOfPlayState(9), 0, 0, 0},
        {CArgument::CArgumentOfFloat(1.0f), 12, 0, 0},
    };
    std::string script = "import mido\nfor v in [";
    // Three numbers for each case, in the order launchpad, apc40, ohm. The comma left after the
    // last one is allowed in a Python list.
    for (const Case& c : cases)
        script += std::to_string(c.launchpad) + "," + std::to_string(c.apc40) + "," + std::to_string(c.ohm) + ",";
    script += "]:\n    print(bytes(mido.Message('note_on', channel=3, note=53, velocity=v).bytes()).hex())\n";
    std::string expected;
    ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"" + script + "\"", &expected));
    std::vector<std::string> lines;
    std::istringstream stream(expected);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // 19 cases with three functions each make 57 lines.
    ASSERT_EQ(lines.size(), 3 * std::size(cases));

    task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, 3, 53)));
    // In the same order as the numbers in the script, since the index f picks the expected line.
    const std::int32_t functions[] = {CActionTaskMidi::kControlLaunchpad, CActionTaskMidi::kControlApc40,
                                      CActionTaskMidi::kControlOhmRgb};
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t f = 0; f < 3; ++f) {
            task->SetFunction(functions[f]);
            // Makes sure the task took the function; otherwise the bytes compared below could
            // belong to the one set before.
            ASSERT_EQ(task->GetFunction(), functions[f]);
            task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, 3, 53)));
            action->Execute(cases[i].value, 0);
            EXPECT_EQ(Written(), (std::vector<std::string>{lines[3 * i + f]})) << "case " << i << " function " << f;
        }
}

} // namespace
