// MIDI end to end in a private network namespace: a Note On played into a
// loopback input port (no MIDI port exists on these machines) fires an
// action of the device's map, whose tasks clear the programmer and set DMX
// channel 500 to 200 (the next OpDmx the desk sends, read back by tshark's
// Art-Net dissector, carries the dimmers at 0 and channel 500 at 200) and
// send a Note On, which appears on the loopback output as the bytes
// python3-mido makes for it.
#include "../EndToEndRig.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "engine/programmer/Programmer.h"
#include "engine/universes/Universe.h"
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

// Note 60 on channel 1 clears the programmer, sets channel 500 and answers with note 61.
constexpr const char* kMap =
    "<?xml version=\"1.0\"?>\n<show><midimaps><midimap label=\"Clear\">"
    "<actionlist source=\"MIDI\" label=\"Keys\"><action label=\"Clear on 60\">"
    "<trigger type=\"Message\" flank=\"Change\">Channel 0 - Message 9 - Index 60</trigger><tasks>"
    "<task type=\"Programmer\" feature=\"Clear\" function=\"Set\"/>"
    "<task type=\"DMX\" feature=\"Set Value\" function=\"Set\"><argument type=\"DmxAddress\">1:500</argument>"
    "<argument type=\"Unsigned\">200</argument></task>"
    "<task type=\"MIDI\" feature=\"Send\" function=\"Set\"><argument type=\"MIDI Address\">"
    "Channel 0 - Message 9 - Index 61</argument><argument type=\"Unsigned\">100</argument></task>"
    "</tasks></action></actionlist></midimap></midimaps></show>\n";

TEST(MidiEndToEnd, ANoteOnFiresTheMapsActionWhoseTasksReachArtNetAndMidiOut)
{
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    CMidiLoopback ports;
    ports.AddPort("Keys", true, true);
    enginetest::PatchedParts patched;
    auto engine = std::make_unique<TestEngine>(
        enginetest::PatchedPartMaker(patched,
                                     {EPartSlot::GroupManager, EPartSlot::SelectionFixture, EPartSlot::CommandLine,
                                      EPartSlot::ArtNetManager, EPartSlot::ActionManager, EPartSlot::Programmer},
                                     [&](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                         if (slot == EPartSlot::MidiManager)
                                             part = MakeMidiManagerSlot(owner, ports);
                                     }),
        false);
    CProgrammer* programmer = engine->GetProgrammer();
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 4, dimmers, output));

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
    enginetest::PostCommandLine(*engine, "1 thru 4 @ 50");
    ASSERT_TRUE(enginetest::TickUntil(
        *engine, [&] { return !programmer->IsEmpty() && output->GetLevels()[dimmers[0] - 1] == 127; }));
    ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));

    ports.TakeWritten("Keys");
    ports.Feed("Keys", {0x00403C90u}); // Note On, channel 1, note 60, velocity 64
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return programmer->IsEmpty(); }));
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return output->GetLevels()[dimmers[0] - 1] == 0; }));
    EXPECT_EQ(output->GetLevels()[499], 200) << "the map's DMX task set channel 500";
    ASSERT_TRUE(enginetest::TickAndWaitForMoreOpDmx(*engine, capture, 3));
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
    // 127/255, later at 0/0; the last carries channel 500 at 200.
    enginetest::ExpectOpDmxSetThenCleared(capture, dimmers);
    const auto payloads = capture.Fields(std::string("-Y '") + enginetest::kUniverseZero + " && ip.src == 127.0.0.1'",
                                         {"udp.payload"});
    ASSERT_FALSE(payloads.empty());
    EXPECT_EQ(enginetest::PairAt(payloads.back(), 500).substr(0, 2), "c8");
}

} // namespace
