// MIDI end to end in a private network namespace: a Note On played into a
// loopback input port (no MIDI port exists on these machines) fires an
// action of the device's map, whose tasks clear the programmer (the next
// OpDmx the desk sends, read back by tshark's Art-Net dissector, carries the
// dimmers at 0) and send a Note On, which appears on the loopback output as
// the bytes python3-mido makes for it.
#include "../PatchedEngineRig.h"
#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "engine/programmer/Programmer.h"
#include "engine/units/Unit.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "linux/MidiLoopback.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/system/VersionNumber.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

// A spot whose dimmer is 16 bits wide, coarse at offset 0 and fine at 1.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

// Note 60 on channel 1 clears the programmer and answers with note 61.
constexpr const char* kMap =
    "<?xml version=\"1.0\"?>\n<show><midimaps><midimap label=\"Clear\">"
    "<actionlist source=\"MIDI\" label=\"Keys\"><action label=\"Clear on 60\">"
    "<trigger type=\"Message\" flank=\"Change\">Channel 0 - Message 9 - Index 60</trigger><tasks>"
    "<task type=\"Programmer\" feature=\"Clear\" function=\"Set\"/>"
    "<task type=\"MIDI\" feature=\"Send\" function=\"Set\"><argument type=\"MIDI Address\">"
    "Channel 0 - Message 9 - Index 61</argument><argument type=\"Unsigned\">100</argument></task>"
    "</tasks></action></actionlist></midimap></midimaps></show>\n";

// The two bytes of a channel pair in the hexadecimal payload of an OpDmx.
std::string PairAt(const std::string& payload, uint32_t channel)
{
    const size_t at = 36 + 2 * (channel - 1);
    return payload.size() >= at + 4 ? payload.substr(at, 4) : std::string();
}

TEST(MidiEndToEnd, ANoteOnFiresTheMapsActionWhoseTasksReachArtNetAndMidiOut)
{
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";

    CMidiLoopback ports;
    ports.AddPort("Keys", true, true);
    enginetest::PatchedParts patched;
    CProgrammer* programmer = nullptr;
    auto engine = std::make_unique<TestEngine>(
        [&](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (patched.BuildPatchPart(slot, owner, part))
                return part;
            if (slot == EPartSlot::MidiManager)
                return MakeMidiManagerSlot(owner, ports);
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

    TemporaryFolder folder("stagorin-midi-e2e");
    std::filesystem::create_directories(folder / "Midimaps" / "User");
    std::ofstream(folder / "Midimaps" / "User" / "keys.xml") << kMap;
    CMidiManager* midi = engine->GetMidiManager();
    ASSERT_NE(midi, nullptr);
    midi->OpenLibrary((folder / "Midimaps").string(), std::string(), CVersionNumber(1, 0, 0));
    CMidiDevice* device = midi->GetDevice(0);
    device->SetInput("Keys");
    device->SetOutput("Keys");
    device->SetMap("[USER]Clear");
    ASSERT_EQ(device->GetActionlistCount(), 1u);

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

    ports.TakeWritten("Keys");
    ports.Feed("Keys", {0x00403C90u}); // Note On, channel 1, note 60, velocity 64
    ASSERT_TRUE(tickUntil([&] { return programmer->IsEmpty(); }));
    ASSERT_TRUE(tickUntil([&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    for (int i = 0; i < 8; ++i)
        engine->RunTick();
    const size_t before = capture.Fields("-Y 'artnet.output.universe == 0'", {"frame.number"}).size();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", before + 3, 20000));
    capture.Stop();
    const std::vector<uint32_t> written = ports.TakeWritten("Keys");
    engine.reset();

    // The MIDI task's Note On, as mido makes it.
    ASSERT_EQ(written.size(), 1u);
    char ours[16];
    std::snprintf(ours, sizeof ours, "%02x%02x%02x\n", written[0] & 0xFF, (written[0] >> 8) & 0xFF,
                  (written[0] >> 16) & 0xFF);
    std::string mido;
    ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"import mido; "
                           "print(bytes(mido.Message('note_on', channel=0, note=61, velocity=100).bytes()).hex())\"",
                           &mido));
    EXPECT_EQ(ours, mido);

    // The desk's own OpDmx of universe 0, in order: first the dimmers at
    // 127/255, later at 0/0.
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
