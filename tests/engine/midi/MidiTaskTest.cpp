// The MIDI task sending through a MIDI manager over the loopback layer: the
// bytes written equal python3-mido's for the same messages.
#include "../actions/ActionRig.h"
#include "engine/actions/ActionTaskMidi.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "linux/MidiLoopback.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

class MidiTaskTest : public ::testing::Test
{
protected:
    MidiTaskTest()
    {
        loopback.AddPort("Loop", true, true);
        manager.Init();
        manager.GetDevice(1)->SetOutput("Loop");
        rig.Relink([this](CActionLinks& links) { links.midi = &manager; });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
        task = action->AddTask(CActionTaskMidi::kKind, -1, true);
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    }
    ~MidiTaskTest() override { rig.manager.Clear(); }

    // The message bytes of each word written, in hex.
    std::vector<std::string> Written()
    {
        std::vector<std::string> out;
        for (uint32_t word : loopback.TakeWritten("Loop")) {
            char text[16];
            const uint8_t status = word & 0xFF;
            if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0)
                std::snprintf(text, sizeof text, "%02x%02x", status, (word >> 8) & 0xFF);
            else
                std::snprintf(text, sizeof text, "%02x%02x%02x", status, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
            out.emplace_back(text);
        }
        return out;
    }

    CMidiLoopback loopback;
    CMidiManager manager{nullptr, &loopback};
    ActionRig rig;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
    CActionTask* task = nullptr;
};

TEST_F(MidiTaskTest, SetAndControlSendWhatMidoMakes)
{
    CArgument signedLevel = CArgument::CArgumentOfFloat(0.0f);
    signedLevel.SetMinimum(-1.0f);
    struct Case
    {
        std::int32_t function;
        CMidiKey key;
        CArgument argument2;
        CArgument value;
    };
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
    ASSERT_TRUE(RunCommand(std::string("/usr/bin/python3 -c \"") + mido + "\"", &expected));
    std::vector<std::string> lines;
    std::istringstream stream(expected);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), std::size(cases));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        task->SetFunction(c.function);
        task->SetArgument1(CArgument::CArgumentOfMidiAddress(c.key));
        if (c.function == TaskFunction::Set)
            task->SetArgument2(c.argument2);
        action->Execute(c.value, 0);
        EXPECT_EQ(Written(), (std::vector<std::string>{lines[i]})) << i;
    }
}

TEST_F(MidiTaskTest, NothingLeavesForEveryChannelOrAMissingDevice)
{
    task->SetFunction(TaskFunction::Set);
    task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)));
    action->Execute(CArgument(), 0);
    EXPECT_TRUE(Written().empty()) << "channel -1 would be 0xFF, a system reset";
    task->SetArgument1(CArgument::CArgumentOfMidiAddress(CMidiKey(9, 0, 60)));
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(7));
    action->Execute(CArgument(), 0);
    EXPECT_TRUE(Written().empty());
    task->SetFunction(TaskFunction::InvertedControl);
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    action->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
    EXPECT_TRUE(Written().empty()) << "Inverted Control sends nothing";
}

} // namespace
