// The timecode manager end to end in a private network namespace, read back
// by tshark's Art-Net dissector: dimmers set by the command line go out as
// OpDmx; a Timecode "Start" task starts the internal clock (or an OpTimeCode
// arrives while Art-Net is the source), and at 00:00:02:00 a Timecode list's
// action clears the programmer, so the desk's next OpDmx carries the dimmers
// at 0.
#include "../EndToEndRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskTimecode.h"
#include "engine/actions/Actionlist.h"
#include "engine/programmer/Programmer.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/universes/Universe.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

// Runs one scenario twice, with the time coming from the internal clock or from Art-Net packets,
// and judges it by what was captured on the network. The order matters: the network is entered
// before the engine exists, the lit dimmers must be on the wire before the time moves, and the
// zeros must be there before the capture stops. In between, the engine moves only when the test
// ticks it, so each wait is a loop of ticks with a condition.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// The time goes out in reverse, frames first and hours last, so the parameters are not in wire
// order. The opcode 0x9700 is sent low byte first.
std::vector<uint8_t> OpTimeCode(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames, uint8_t type)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x97, 0, 14, 0, 0, frames, seconds, minutes, hours, type};
}

// The parameter is true for Art-Net as the source and false for the internal clock.
class TimecodeEndToEnd : public ::testing::TestWithParam<bool>
{
};

TEST_P(TimecodeEndToEnd, AtTwoSecondsTheProgrammerIsClearedOnTheWire)
{
    const bool fromArtNet = GetParam();
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    // Declared before the engine, so that on an early return the engine is destroyed first.
    enginetest::PatchedParts patched;
    auto engine = std::make_unique<TestEngine>(
        enginetest::PatchedPartMaker(patched, {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                               EPartSlot::CommandLine, EPartSlot::ArtNetManager,
                                               EPartSlot::ActionManager, EPartSlot::TimecodeManager,
                                               EPartSlot::Programmer}),
        false);
    CProgrammer* programmer = engine->GetProgrammer();
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 2, dimmers, output));

    CActionManager* actions = engine->GetActionManager();
    CTimecodeManager* timecode = engine->GetTimecodeManager();
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(timecode, nullptr);
    CActionlist* list = actions->Add(10, -1, false);
    CAction* atTwo = list->AddAction(16, -1, false);
    atTwo->SetTriggerType(TriggerType::Timecode);
    // The time the action waits for, 00:00:02:00 at rate type 3, the same type the packets below
    // carry.
    CTimecode two;
    two.SetSeconds(2);
    two.SetRateType(3);
    atTwo->SetTriggerValue(CArgument::CArgumentOfTimecode(two));
    CActionTask* clear = atTwo->AddTask(TaskKind::Programmer, -1, false);
    ASSERT_NE(clear, nullptr);
    clear->SetFeature(TaskFeature::Clear);

    // A second list holds the action whose task starts the internal clock.
    CActionlist* starter = actions->Add(7, -1, false);
    CAction* start = starter->AddAction(16, -1, false);
    CActionTask* startTask = start->AddTask(CActionTaskTimecode::kKind, -1, false);
    ASSERT_NE(startTask, nullptr);
    startTask->SetFeature(CActionTaskTimecode::kStart);
    if (fromArtNet)
        timecode->SetSource(CTimecodeManager::kArtNet);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    enginetest::PostCommandLine(*engine, "1 thru 2 @ 50");
    ASSERT_TRUE(enginetest::TickUntil(
        *engine, [&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    // Waits for packets that carry the lit dimmers. If the programmer were cleared earlier, the
    // capture could lack the state the change starts from.
    ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));

    if (fromArtNet) {
        TestSocket peer;
        // Frame 29 of second 1 is the last one before the trigger time at 30 frames a second.
        ASSERT_TRUE(peer.SendTo(OpTimeCode(0, 0, 1, 29, 3), 6454));
        // Waits until the manager has taken the packet over, since checking the programmer earlier
        // would prove nothing.
        ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return timecode->GetTimecode().GetSeconds() == 1; }));
        EXPECT_FALSE(programmer->IsEmpty()) << "one frame before the action's time";
        ASSERT_TRUE(peer.SendTo(OpTimeCode(0, 0, 2, 0, 3), 6454));
    } else {
        // Executes the action directly, without a trigger of its own, and its task starts the
        // clock at once.
        start->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
        EXPECT_TRUE(timecode->IsRunning());
        // Two seconds of ticks: not cleared before 00:00:02:00.
        enginetest::RunTicks(*engine, 79);
        // 79 ticks of 1/40 s are 1.975 s, which is frame 59 at 30 a second, or 00:00:01:29.
        EXPECT_EQ(timecode->GetTimecode().GetSeconds(), 1u);
        EXPECT_FALSE(programmer->IsEmpty());
    }
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return programmer->IsEmpty(); }));
    EXPECT_EQ(timecode->GetTimecode().GetSeconds(), 2u);
    // The programmer being empty does not yet mean that the output has followed, so the level is
    // awaited separately. Addresses count from 1 and levels from 0, hence the minus one.
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    ASSERT_TRUE(enginetest::TickAndWaitForMoreOpDmx(*engine, capture, 3));
    // The capture ends before the engine is destroyed, so nothing sent during shutdown gets into
    // the result.
    capture.Stop();
    engine.reset();

    // The leading 7f is the level 127 awaited above for 50 percent.
    enginetest::ExpectOpDmxWentFromTo(capture, dimmers, "7fff", "0000", false);
    // The OpTimeCode the peer sent is there too.
    if (fromArtNet)
    {
        EXPECT_GE(capture.Fields("-Y 'artnet.header.opcode == 0x9700'", {"frame.number"}).size(), 2u);
    }
}

// Names the two runs, so that a failure shows which source it came from.
INSTANTIATE_TEST_SUITE_P(Sources, TimecodeEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("ArtNet") : std::string("Internal"); });

} // namespace
