// Show control end to end in a private network namespace, read back by
// tshark's Art-Net dissector: dimmers set by the command line go out as
// OpDmx; an OpDmx sent to the desk raises "Channel", whose action clears the
// programmer, and the next OpDmx the desk sends carries the dimmers at 0.
#include "../EndToEndRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/programmer/Programmer.h"
#include "engine/universes/Universe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

// A spot whose dimmer is 16 bits wide, coarse at offset 0 and fine at 1.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

std::vector<uint8_t> Dmx(uint8_t sub, const std::vector<uint8_t>& levels)
{
    const uint8_t header[18] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 0, sub, 0,
                                static_cast<uint8_t>(levels.size() >> 8), static_cast<uint8_t>(levels.size())};
    std::vector<uint8_t> bytes(sizeof header + levels.size());
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(levels.begin(), levels.end(), bytes.begin() + sizeof header);
    return bytes;
}

TEST(ActionArtNetEndToEnd, ChannelEventClearsTheProgrammerAndTheNextOpDmxCarriesIt)
{
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    enginetest::PatchedParts patched;
    auto engine = std::make_unique<TestEngine>(
        enginetest::PatchedPartMaker(patched, {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                               EPartSlot::CommandLine, EPartSlot::ArtNetManager,
                                               EPartSlot::ActionManager, EPartSlot::Programmer}),
        false);
    CProgrammer* programmer = engine->GetProgrammer();
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 4, dimmers, output));

    // An Art-Net list for universe 1: channel 1 clears the programmer.
    CActionManager* actions = engine->GetActionManager();
    ASSERT_NE(actions, nullptr);
    CActionlist* list = actions->Add(2, -1, false);
    list->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    CAction* action = list->AddAction(16, -1, false);
    action->SetLabel("Clear on 1");
    ASSERT_EQ(action->GetTrigger().GetType(), 31);
    CActionTask* clear = action->AddTask(19, -1, false);
    ASSERT_NE(clear, nullptr);
    clear->SetFeature(2);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    enginetest::PostCommandLine(*engine, "1 thru 4 @ 50");
    ASSERT_TRUE(enginetest::TickUntil(
        *engine, [&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));

    TestSocket peer;
    std::vector<uint8_t> input(512, 0);
    input[0] = 200;
    ASSERT_TRUE(peer.SendTo(Dmx(1, input), 6454));
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return programmer->IsEmpty(); }));
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    ASSERT_TRUE(enginetest::TickAndWaitForMoreOpDmx(*engine, capture, 3));
    capture.Stop();
    engine.reset();

    // The desk's own OpDmx of universe 0, in order: first the dimmers at
    // 127/255, later at 0/0; the injected universe 1 is not the desk's.
    enginetest::ExpectOpDmxSetThenCleared(capture, dimmers);
}

} // namespace
