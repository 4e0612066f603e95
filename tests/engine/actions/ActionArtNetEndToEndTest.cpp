// Show control end to end in a private network namespace, read back by
// tshark's Art-Net dissector: dimmers set by the command line go out as
// OpDmx; an OpDmx sent to the desk raises "Channel", whose action clears the
// programmer, and the next OpDmx the desk sends carries the dimmers at 0.
#include "../PatchedEngineRig.h"
#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/units/Unit.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// The two bytes of a channel pair in the hexadecimal payload of an OpDmx.
std::string PairAt(const std::string& payload, uint32_t channel)
{
    const size_t at = 36 + 2 * (channel - 1);
    return payload.size() >= at + 4 ? payload.substr(at, 4) : std::string();
}

TEST(ActionArtNetEndToEnd, ChannelEventClearsTheProgrammerAndTheNextOpDmxCarriesIt)
{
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

    for (int i = 0; i < 4; ++i)
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kCmySpot));
    ASSERT_TRUE(tickUntil([&] {
        if (patched.fixtures->GetCount() < 4)
            return false;
        for (int32_t i = 0; i < 4; ++i)
            if (!patched.fixtures->GetFixture(i)->GetUnit(EUnitSlot::Intensity))
                return false;
        return true;
    }));
    std::vector<uint32_t> dimmers;
    for (int32_t i = 0; i < 4; ++i)
        dimmers.push_back(patched.fixtures->GetFixture(i)->GetAddress().GetStartChannel());
    CUniverse* output = patched.universes->GetUniverse(0);
    output->SetArtNetEnabled(true);
    CIpAddress loopback;
    loopback.Parse("127.0.0.1");
    output->SetArtNetDestination(loopback);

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
    {
        CMacroBatch batch;
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString("1 thru 4 @ 50"));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        engine->Post(batch);
    }
    ASSERT_TRUE(tickUntil([&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    for (int i = 0; i < 8; ++i)
        engine->RunTick();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", 3, 20000));

    TestSocket peer;
    std::vector<uint8_t> input(512, 0);
    input[0] = 200;
    ASSERT_TRUE(peer.SendTo(Dmx(1, input), 6454));
    ASSERT_TRUE(tickUntil([&] { return programmer->IsEmpty(); }));
    ASSERT_TRUE(tickUntil([&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    for (int i = 0; i < 8; ++i)
        engine->RunTick();
    const size_t before = capture.Fields("-Y 'artnet.output.universe == 0'", {"frame.number"}).size();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", before + 3, 20000));
    capture.Stop();
    engine.reset();

    // The desk's own OpDmx of universe 0, in order: first the dimmers at
    // 127/255, later at 0/0; the injected universe 1 is not the desk's.
    const auto lines = capture.Fields("-Y 'artnet.output.universe == 0 && ip.src == 127.0.0.1'",
                                      {"artnet.header.opcode", "artnet.output.length", "udp.payload"});
    ASSERT_GE(lines.size(), 6u);
    bool sawSet = false;
    bool sawCleared = false;
    for (const std::string& line : lines) {
        const auto f = SplitTabs(line);
        ASSERT_EQ(f.size(), 3u) << line;
        EXPECT_EQ(f[0], "0x5000");
        EXPECT_EQ(f[1], "512");
        std::vector<std::string> pairs;
        for (uint32_t start : dimmers)
            pairs.push_back(PairAt(f[2], start));
        if (pairs == std::vector<std::string>(4, "7fff")) {
            EXPECT_FALSE(sawCleared) << "set again after the clear";
            sawSet = true;
        } else if (pairs == std::vector<std::string>(4, "0000")) {
            if (sawSet)
                sawCleared = true;
        } else {
            ADD_FAILURE() << "dimmers neither set nor cleared: " << line;
        }
    }
    EXPECT_TRUE(sawSet);
    EXPECT_TRUE(sawCleared);
}

} // namespace
