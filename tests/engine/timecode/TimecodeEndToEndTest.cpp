// The timecode manager end to end in a private network namespace, read back
// by tshark's Art-Net dissector: dimmers set by the command line go out as
// OpDmx; a Timecode "Start" task starts the internal clock (or an OpTimeCode
// arrives while Art-Net is the source), and at 00:00:02:00 a Timecode list's
// action clears the programmer, so the desk's next OpDmx carries the dimmers
// at 0.
#include "../PatchedEngineRig.h"
#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskTimecode.h"
#include "engine/actions/Actionlist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/units/Unit.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

std::vector<uint8_t> OpTimeCode(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames, uint8_t type)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x97, 0, 14, 0, 0, frames, seconds, minutes, hours, type};
}

std::string PairAt(const std::string& payload, uint32_t channel)
{
    const size_t at = 36 + 2 * (channel - 1);
    return payload.size() >= at + 4 ? payload.substr(at, 4) : std::string();
}

class TimecodeEndToEnd : public ::testing::TestWithParam<bool>
{
};

TEST_P(TimecodeEndToEnd, AtTwoSecondsTheProgrammerIsClearedOnTheWire)
{
    const bool fromArtNet = GetParam();
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";

    enginetest::PatchedParts patched;
    CProgrammer* programmer = nullptr;
    auto engine = std::make_unique<TestEngine>(
        [&](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (patched.BuildPatchPart(slot, owner, part))
                return part;
            switch (slot) {
            case EPartSlot::GroupManager:
            case EPartSlot::SelectionFixture:
            case EPartSlot::CommandLine:
            case EPartSlot::ArtNetManager:
            case EPartSlot::ActionManager:
            case EPartSlot::TimecodeManager:
                part = TestEngine::MakeProgramPart(slot, owner);
                break;
            case EPartSlot::Programmer:
                part = TestEngine::MakeProgramPart(slot, owner);
                programmer = static_cast<CProgrammer*>(part.object);
                break;
            default:
                break;
            }
            return part;
        },
        false);
    auto tickUntil = [&](const std::function<bool()>& condition) {
        return WaitFor(
            [&] {
                engine->RunTick();
                return condition();
            },
            20000);
    };

    for (int i = 0; i < 2; ++i)
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
    ASSERT_TRUE(tickUntil([&] {
        return patched.fixtures->GetCount() == 2 && patched.fixtures->GetFixture(1)->GetUnit(EUnitSlot::Intensity);
    }));
    std::vector<uint32_t> dimmers;
    for (int32_t i = 0; i < 2; ++i)
        dimmers.push_back(patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel());
    CUniverse* output = patched.universes->GetUniverse(0);
    output->SetArtNetEnabled(true);
    CIpAddress loopback;
    loopback.Parse("127.0.0.1");
    output->SetArtNetDestination(loopback);

    CActionManager* actions = engine->GetActionManager();
    CTimecodeManager* timecode = engine->GetTimecodeManager();
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(timecode, nullptr);
    CActionlist* list = actions->Add(10, -1, false);
    CAction* atTwo = list->AddAction(16, -1, false);
    atTwo->SetTriggerType(TriggerType::Timecode);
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
    {
        CMacroBatch batch;
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString("1 thru 2 @ 50"));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        engine->Post(batch);
    }
    ASSERT_TRUE(tickUntil([&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    for (int i = 0; i < 8; ++i)
        engine->RunTick();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", 3, 20000));

    if (fromArtNet) {
        TestSocket peer;
        ASSERT_TRUE(peer.SendTo(OpTimeCode(0, 0, 1, 29, 3), 6454));
        ASSERT_TRUE(tickUntil([&] { return timecode->GetTimecode().GetSeconds() == 1; }));
        EXPECT_FALSE(programmer->IsEmpty()) << "one frame before the action's time";
        ASSERT_TRUE(peer.SendTo(OpTimeCode(0, 0, 2, 0, 3), 6454));
    } else {
        start->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
        EXPECT_TRUE(timecode->IsRunning());
        // Two seconds of ticks: not cleared before 00:00:02:00.
        for (int i = 0; i < 79; ++i)
            engine->RunTick();
        EXPECT_EQ(timecode->GetTimecode().GetSeconds(), 1u);
        EXPECT_FALSE(programmer->IsEmpty());
    }
    ASSERT_TRUE(tickUntil([&] { return programmer->IsEmpty(); }));
    EXPECT_EQ(timecode->GetTimecode().GetSeconds(), 2u);
    ASSERT_TRUE(tickUntil([&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    for (int i = 0; i < 8; ++i)
        engine->RunTick();
    const size_t before = capture.Fields("-Y 'artnet.output.universe == 0'", {"frame.number"}).size();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", before + 3, 20000));
    capture.Stop();
    engine.reset();

    const auto lines = capture.Fields("-Y 'artnet.output.universe == 0 && ip.src == 127.0.0.1'",
                                      {"artnet.output.length", "udp.payload"});
    bool sawSet = false;
    bool sawCleared = false;
    for (const std::string& line : lines) {
        const auto f = SplitTabs(line);
        ASSERT_EQ(f.size(), 2u) << line;
        std::vector<std::string> pairs;
        for (uint32_t channel : dimmers)
            pairs.push_back(PairAt(f[1], channel));
        if (pairs == std::vector<std::string>(2, "7fff")) {
            EXPECT_FALSE(sawCleared) << "set again after the clear";
            sawSet = true;
        } else if (pairs == std::vector<std::string>(2, "0000") && sawSet) {
            sawCleared = true;
        }
    }
    EXPECT_TRUE(sawSet);
    EXPECT_TRUE(sawCleared);
    // The OpTimeCode the peer sent is there too.
    if (fromArtNet)
    {
        EXPECT_GE(capture.Fields("-Y 'artnet.header.opcode == 0x9700'", {"frame.number"}).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, TimecodeEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("ArtNet") : std::string("Internal"); });

} // namespace
