// MIDI through the MIDI ports of connected hardware controllers: listed
// after the computer's ports by what their models serve, bytes routed to the
// first device that chose the controller, events sent as controller
// requests (header checked against python3's struct.pack).
#include "../vessa/FakeVessaLink.h"
#include "MidiMapRig.h"
#include "engine/EnginePart.h"
#include "support/RunCommand.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <cstdio>

using miditest::MidiMapRig;

namespace {

// The controller manager's part as the tests stand it in.
class FakeVessaManager : public CEnginePart, public vessatest::FakeVessaLink
{
public:
    explicit FakeVessaManager(CEnginePart* parent)
        : CEnginePart(parent, EObjectType::VessaManager)
    {
        Connect("10.0.0.7", 0);  // MIDI in and out
        Connect("10.0.0.8", 1);  // no MIDI
        Connect("10.0.0.9", 8);  // MIDI in and out
    }
    void OnMacro(const CMacro&) override {}
};

class MidiControllers : public ::testing::Test
{
protected:
    MidiControllers()
        : rig({EPartSlot::ActionManager},
              [this](CEngine& owner) {
                  fake = new FakeVessaManager(&owner);
                  CPartSlot slot;
                  slot.object = fake;
                  slot.part = fake;
                  slot.destroy = [this] {
                      delete fake;
                      fake = nullptr;
                  };
                  return slot;
              },
              {"Port A", "Port B"})
    {
    }

    FakeVessaManager* fake = nullptr;
    MidiMapRig rig;
};

TEST_F(MidiControllers, ControllersWithAMidiPortAreListedAfterThePorts)
{
    EXPECT_EQ(rig.Manager().GetInputNames(), (std::vector<std::string>{"Port A", "Port B", "10.0.0.7", "10.0.0.9"}));
    EXPECT_EQ(rig.Manager().GetOutputNames(), (std::vector<std::string>{"Port A", "Port B", "10.0.0.7", "10.0.0.9"}));
    rig.Device(0).SetInput("10.0.0.7");
    EXPECT_TRUE(rig.Device(0).HasInputController());
    rig.Device(1).SetInput("10.0.0.8");
    EXPECT_FALSE(rig.Device(1).HasInputController()) << "a model without a MIDI port";
    // The controller goes: the lists follow and the device forgets its port.
    fake->controllers.erase(fake->controllers.begin());
    rig.Manager().UpdateDeviceLists();
    EXPECT_EQ(rig.Manager().GetInputNames(), (std::vector<std::string>{"Port A", "Port B", "10.0.0.9"}));
    EXPECT_FALSE(rig.Device(0).HasInputController());
}

TEST_F(MidiControllers, BytesReachTheFirstDeviceOnlyAndKeepRunningStatus)
{
    rig.Device(0).SetInput("10.0.0.7");
    rig.Device(1).SetInput("10.0.0.7");
    rig.Manager().ClearLogs();
    const uint8_t bytes[] = {0x90, 0x3C, 0x7F, 0x3D, 0x00};
    rig.Manager().RouteControllerMidi(vessatest::FakeVessaLink::Address("10.0.0.7"), bytes, sizeof bytes);
    ASSERT_EQ(rig.Manager().GetInputLogCount(), 2u) << "device 0 only";
    EXPECT_FALSE(rig.Manager().GetInputLogEvent(1).Differs(CMidiEvent(127, CMidiKey(9, 0, 60), CTime())));
    EXPECT_FALSE(rig.Manager().GetInputLogEvent(0).Differs(CMidiEvent(0, CMidiKey(9, 0, 61), CTime())));
    EXPECT_TRUE(rig.Manager().IsReceiving());
    rig.Manager().RouteControllerMidi(vessatest::FakeVessaLink::Address("10.0.0.9"), bytes, sizeof bytes);
    EXPECT_EQ(rig.Manager().GetInputLogCount(), 2u) << "no device chose that controller";
}

TEST_F(MidiControllers, EventsLeaveAsControllerRequests)
{
    rig.Device(1).SetOutput("10.0.0.9");
    EXPECT_TRUE(rig.Device(1).HasOutputController());
    rig.Manager().SendEvent(1, CMidiEvent(0x40, CMidiKey(11, 3, 7), CTime()));
    rig.Manager().SendEvent(1, CMidiEvent(0x40, CMidiKey(11, -1, 7), CTime()));
    ASSERT_EQ(fake->sent.size(), 1u);
    std::string ours;
    for (uint8_t byte : fake->sent[0].bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        ours += pair;
    }
    std::string python;
    ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"import struct, mido; "
                           "print((struct.pack('>HHHHB', 222, 0, 0, 0, 3) + bytes(mido.Message('control_change', "
                           "channel=3, control=7, value=64).bytes())).hex())\"",
                           &python));
    EXPECT_EQ(ours + "\n", python);
    EXPECT_EQ(rig.Manager().GetOutputLogCount(), 1u);
    // Without a port of either kind nothing is sent and nothing logged.
    rig.Device(0).SetOutput("10.0.0.8");
    rig.Manager().SendEvent(0, CMidiEvent(1, CMidiKey(9, 0, 1), CTime()));
    EXPECT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(rig.Manager().GetOutputLogCount(), 1u);
}

} // namespace
