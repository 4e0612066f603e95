// The MIDI mirrors: the manager's lists and logs, the device's names and the
// labels of inputs, outputs and maps, first against a part that records what
// the hub posts, then over the program's MIDI manager on a loopback port.
#include "../ProxyTestSupport.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "linux/MidiLoopback.h"
#include "proxy/midi/PrxMidiDevice.h"
#include "proxy/midi/PrxMidiInput.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/midi/PrxMidiMap.h"
#include "proxy/midi/PrxMidiOutput.h"
#include "proxy/midi/PrxMidiSlot.h"
#include "proxy/WatchSet.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>

using proxytest::CountingObserver;
using proxytest::CRecordingPart;
using proxytest::MakeMacro;

namespace {

// Builds an engine answer by hand, so a test decides what a mirror hears and when. Index -1 goes
// with values of the manager as a whole, such as counts; an index from 0 up names one entry.
CMacro Reply(int32_t type, int32_t command, int32_t index, const CArgument& value)
{
    CMacro macro = MakeMacro(type, command, index);
    macro.SetValue(value);
    return macro;
}

CArgument U(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}

// Joins a test engine and a test hub in which the MIDI manager is the one slot filled on either
// side. The engine's part records requests instead of acting on them, so each test feeds the
// replies to the mirror itself and compares Posted() in between.
class MidiMirrors : public ::testing::Test
{
protected:
    MidiMirrors()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::MidiManager)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::MidiManager);
                  made.object = part;
                  made.part = part;
                  // The fixture keeps a raw pointer for Posted(), while this callback does the
                  // delete. Clearing the pointer lets Posted() return an empty list once the part
                  // is gone.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::MidiManager ? MakeMidiManagerProxySlot(owner) : CProxySlot{};
        })
    {
        Manager().Attach(&heard);
    }
    // The observer comes off while both sides exist: members are destroyed after this body, and
    // heard, declared last, goes before the hub.
    ~MidiMirrors() override { Manager().Detach(&heard); }

    // Dereferences the hub's pointer unchecked, so the hub's factory has to keep supplying the
    // MIDI manager slot.
    CPrxMidiManager& Manager() { return *hub.GetMidiManager(); }
    // Requests wait in the engine's inbox, so it is drained before the record is read. Each string
    // holds type, command, index and value: "69 15 1 " is type 69, command 15, index 1 and no
    // value text. A later call returns just the newer requests.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }

    // Has to stay ahead of engine. Members are initialized in declaration order, so if the
    // engine's constructor runs the factory that sets part, a nullptr initializer coming later
    // would wipe the pointer out.
    CRecordingPart* part = nullptr;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    CountingObserver heard;
};

TEST_F(MidiMirrors, ListsFollowTheCountsFromTheFront)
{
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCountInput, -1, U(2)));
    ASSERT_EQ(Manager().GetInputCount(), 2u);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"69 15 0 ", "69 15 1 "}));
    // Kept across the next count to show that the same object survives and moves from index 1 to
    // 0, rather than being replaced by a new mirror.
    CPrxMidiInput* second = Manager().GetInput(1);
    // onFirst has no matching Detach, because the mirror it watches is deleted by the next count
    // reply.
    CountingObserver onFirst;
    Manager().GetInput(0)->Attach(&onFirst);

    // A count of 1 over two deletes the first; the second asks at index 0.
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCountInput, -1, U(1)));
    ASSERT_EQ(Manager().GetInputCount(), 1u);
    EXPECT_EQ(Manager().GetInput(0), second);
    EXPECT_EQ(second->GetIndex(), 0);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"69 15 0 "}));
    EXPECT_EQ(onFirst.heard, (std::vector<uint32_t>{6})) << "the deleted mirror reports its release";
    // One 256 for the count going from 0 to 2, one for 2 to 1.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{256, 256}));

    // A repeated device count notifies nothing but still refreshes the names.
    heard.heard.clear();
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCount, -1, U(2)));
    // Two devices with three name requests each make six. Draining them here keeps them out of the
    // next comparison.
    EXPECT_EQ(Posted().size(), 6u);
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCount, -1, U(2)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 534 0 ", "68 536 0 ", "68 538 0 ", "68 534 1 ", "68 536 1 ",
                                                  "68 538 1 "}));
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{3}));

    // A label reply notifies even when it repeats the label; lookups ignore case.
    CountingObserver onLabel;
    second->Attach(&onLabel);
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiInput, 15, 0, "Pad Port"));
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiInput, 15, 0, "Pad Port"));
    EXPECT_EQ(onLabel.heard, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Manager().FindInput("pad PORT"), second);
    // The lookup compares the whole label, so a leading part of "Pad Port" finds nothing.
    EXPECT_EQ(Manager().FindInput("pad"), nullptr);
    second->Detach(&onLabel);

    // The manager's notifications ask for what changed.
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::Notify, -1, U(122)));
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::Notify, -1, U(134)));
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::Notify, -1, U(4)));
    // Three notices lead to just two requests, so at least one of them asks for nothing.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"67 4 -1 ", "67 166 -1 "}));
}

TEST_F(MidiMirrors, ADeviceNameChangeIsOneUndoableBatchAndWaitsForTheEngine)
{
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCount, -1, U(2)));
    // Discards the name requests caused by the count, so the checks below see only what SetMap and
    // Undo send.
    Posted();
    CPrxMidiDevice* device = Manager().GetDevice(1);
    // Gives the mirror a known name before the observer attaches, which keeps this change out of
    // onDevice.heard. It is also the name that the undo has to bring back.
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 538, 1, "Pads"));
    CountingObserver onDevice;
    device->Attach(&onDevice);

    // Setting the name the mirror already holds posts nothing and adds no undo step.
    device->SetMap("Pads");
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    device->SetMap("Faders");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 539 1 Faders"}));
    EXPECT_EQ(hub.GetUndoCount(), 1u);
    EXPECT_EQ(device->GetMap(), "Pads") << "the copy follows the engine";
    // Undo travels the same way as the edit: command 539 goes out again, now with the former name.
    hub.Undo();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 539 1 Pads"}));

    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 538, 1, "Faders"));
    EXPECT_EQ(device->GetMap(), "Faders");
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 534, 1, "In"));
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 534, 1, "In"));
    // 122 comes from the map name going from "Pads" to "Faders", 256 from the input name becoming
    // "In". The repeated "In" adds nothing, unlike the label of an input mirror, where a repeat
    // does notify.
    EXPECT_EQ(onDevice.heard, (std::vector<uint32_t>{122, 256}));
    device->Detach(&onDevice);
}

TEST_F(MidiMirrors, LogsTakeNewEventsFirstAndRepliesInPlace)
{
    // Values 0 to 19 fill the log newest first, so 19 is at index 0 and 0 at index 19. The event
    // 99 then pushes out 0, which leaves 99 at index 0 and 1 at index 19.
    for (int i = 0; i < 20; ++i)
        Manager().Receive(Reply(EObjectType::MidiManager, 47, -1,
                                CArgument::CArgumentOfMidiMessage(CMidiEvent(static_cast<uint8_t>(i), CMidiKey(), CTime()))));
    ASSERT_EQ(Manager().GetInputLogCount(), 20u);
    heard.heard.clear();
    Manager().Receive(Reply(EObjectType::MidiManager, 47, -1,
                            CArgument::CArgumentOfMidiMessage(CMidiEvent(99, CMidiKey(9, 0, 1), CTime()))));
    EXPECT_EQ(Manager().GetInputLogCount(), 20u);
    EXPECT_EQ(Manager().GetInputLogEvent(0).GetValue(), 99);
    EXPECT_EQ(Manager().GetInputLogEvent(19).GetValue(), 1);
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{273}));

    // A count reply resizes the output log and asks for every entry.
    Manager().Receive(Reply(EObjectType::MidiManager, 7, -1, U(2)));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"67 92 0 ", "67 92 1 "}));
    Manager().Receive(Reply(EObjectType::MidiManager, 92, 1,
                            CArgument::CArgumentOfMidiMessage(CMidiEvent(5, CMidiKey(11, 2, 7), CTime()))));
    Manager().Receive(Reply(EObjectType::MidiManager, 92, 1,
                            CArgument::CArgumentOfMidiMessage(CMidiEvent(5, CMidiKey(11, 2, 7), CTime()))));
    Manager().Receive(Reply(EObjectType::MidiManager, 92, 5,
                            CArgument::CArgumentOfMidiMessage(CMidiEvent(5, CMidiKey(11, 2, 7), CTime()))));
    // 273 belongs to event 99 and 274 to the resize. The three entry replies give a single 272:
    // the first changes entry 1, the second repeats it, and the third names index 5 in a log of
    // two.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{273, 274, 272}));
    Manager().Receive(Reply(EObjectType::MidiManager, 166, -1, CArgument::CArgumentOfBool(true)));
    Manager().Receive(Reply(EObjectType::MidiManager, 166, -1, CArgument::CArgumentOfBool(true)));
    EXPECT_TRUE(Manager().IsReceiving());
    EXPECT_EQ(heard.heard.back(), 134u);
    // The line above shows that the change was reported, this one that the repeated true was not.
    EXPECT_EQ(std::count(heard.heard.begin(), heard.heard.end(), 134u), 1);

    Manager().Refresh();
    Manager().ClearLogs();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"67 44 -1 ", "67 356 -1 "}));
}

TEST_F(MidiMirrors, AWatchSetObservesEveryMapOnce)
{
    Manager().Receive(Reply(EObjectType::MidiManager, ECommand::GetCountMap, -1, U(3)));
    CountingObserver area;
    CWatchSet set;
    Manager().ObserveMaps(&area, set);
    Manager().ObserveMaps(&area, set);
    // The second pass finds the maps already in the set. Had it attached area again, the label
    // reply below would be heard twice.
    EXPECT_EQ(set.GetCount(), 3u);
    Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiMap, 15, 2, "[USER]Pads"));
    EXPECT_EQ(area.heard, (std::vector<uint32_t>{0}));
    EXPECT_EQ(Manager().GetMapIndex(Manager().FindMap("[user]pads")), 2);
    // area is a local while the maps live on in the fixture, so it has to come off before the test
    // returns.
    set.Clear(&area);
}

// Over the program's MIDI manager: the mirrors fill from the engine's
// notifications, and an input chosen through a device mirror reaches the
// engine's device and comes back.
TEST(MidiMirrorsOverTheEngine, ADeviceInputSetThroughTheMirrorReachesTheEngineAndReturns)
{
    // Declared before the engine, and therefore destroyed after it, because the engine's MIDI
    // manager is built on this loopback.
    CMidiLoopback loopback;
    loopback.AddPort("Pads In", true, false);
    loopback.AddPort("Pads Out", false, true);
    proxytest::TestEngine engine(
        [&](EPartSlot slot, CEngine& owner) {
            return slot == EPartSlot::MidiManager ? MakeMidiManagerSlot(owner, loopback) : CPartSlot{};
        },
        false);
    proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
        return slot == EProxySlot::MidiManager ? MakeMidiManagerProxySlot(owner) : CProxySlot{};
    });
    // Gives the engine the hub as the target for its answers.
    engine.SetProxy(&hub);
    // An answer can make a mirror ask again, as a count leads to label requests, so one exchange
    // is not enough. Each round carries the engine's messages to the mirrors, then their requests
    // back. Six is a fixed number of rounds, not a wait until nothing is left.
    auto pump = [&] {
        for (int i = 0; i < 6; ++i) {
            engine.DeliverToProxy();
            engine.DrainInbox();
        }
    };
    CPrxMidiManager& mirror = *hub.GetMidiManager();
    mirror.Receive(Reply(EObjectType::MidiManager, ECommand::Notify, -1, U(0)));
    pump();
    ASSERT_EQ(mirror.GetDeviceCount(), 2u);
    ASSERT_EQ(mirror.GetInputCount(), 1u);
    EXPECT_EQ(mirror.GetInput(0)->GetLabel(), "Pads In");
    ASSERT_EQ(mirror.GetOutputCount(), 1u);
    EXPECT_EQ(mirror.GetOutput(0)->GetLabel(), "Pads Out");
    EXPECT_EQ(mirror.GetMapCount(), 1u);
    EXPECT_EQ(mirror.GetMap(0)->GetLabel(), "None");

    mirror.GetDevice(1)->SetInput("Pads In");
    pump();
    CMidiManager* manager = engine.GetMidiManager();
    // Both ends are checked, since a matching name in the mirror alone would not show that the
    // engine's device has a stream.
    EXPECT_TRUE(manager->GetDevice(1)->HasInputStream());
    EXPECT_EQ(mirror.GetDevice(1)->GetInput(), "Pads In");
    // Undo needs its own pump: the stream and the mirror change once the request has reached the
    // engine and the answer has come back.
    hub.Undo();
    pump();
    EXPECT_FALSE(manager->GetDevice(1)->HasInputStream());
    EXPECT_EQ(mirror.GetDevice(1)->GetInput(), "");
}

} // namespace
