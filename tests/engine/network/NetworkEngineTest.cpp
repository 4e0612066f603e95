/*
 * Runs an engine that holds the Art-Net and sACN parts against real UDP sockets on loopback. A
 * test calls Build after SetUp, waits until the Art-Net server is running and then sends hand-made
 * datagrams from a TestSocket. RunTick carries the input into the engine, DeliverToProxy passes
 * the resulting messages on to hub, and triggers go through the action manager's slot into events.
 * The last test also changes universes and ports while the server threads work, and ends by
 * checking that both still send.
 */
#include "NetworkTestSupport.h"
#include "../TestEngineParts.h"

#include "engine/network/ArtNetManager.h"
#include "engine/network/sAcnManager.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/actions/ActionTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nettest;
using enginetest::TestEngine;

namespace {

// The engine with its universe manager and the Art-Net and sACN parts;
// the action manager's slot holds only a recorder of its trigger entry
// when asked for.
class NetworkEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before Build: a thread takes over the network namespace of the thread that
        // starts it, so servers started earlier would bind their ports outside the private one.
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    void Build(bool withActionManager)
    {
        engine = std::make_unique<TestEngine>(
            [this, withActionManager](EPartSlot slot, CEngine& owner) -> CPartSlot {
                switch (slot) {
                case EPartSlot::UniverseManager:
                case EPartSlot::ArtNetManager:
                case EPartSlot::sAcnManager:
                    return TestEngine::MakeProgramPart(slot, owner);
                case EPartSlot::ActionManager:
                    if (!withActionManager)
                        return {};
                    {
                        // Only the trigger entry is set. Each call is kept as "kind type flank",
                        // so kind 2, type 11 and flank 1 become "2 11 1".
                        CPartSlot recorder;
                        recorder.trigger = [this](int32_t kind, const CActionTrigger& trigger, const CArgument&,
                                                  int32_t) {
                            events.push_back(std::to_string(kind) + " " + std::to_string(trigger.GetType()) + " " +
                                             std::to_string(trigger.GetFlank()));
                        };
                        return recorder;
                    }
                default:
                    return {};
                }
            },
            false);
        engine->SetProxy(&hub);
    }

    CArtNetManager* ArtNet() const
    {
        // The cast is unchecked and relies on Build having filled this slot through
        // MakeProgramPart.
        return static_cast<CArtNetManager*>(engine->GetSlot(EPartSlot::ArtNetManager).object);
    }
    CsAcnManager* Sacn() const { return static_cast<CsAcnManager*>(engine->GetSlot(EPartSlot::sAcnManager).object); }

    // The messages of command 47 the hub got.
    size_t ReceivedMessages()
    {
        size_t count = 0;
        for (const CMacroBatch& batch : hub.Batches())
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                if (batch.Get(i).GetObjectType() == 163 && batch.Get(i).GetCommand() == 47)
                    ++count;
        return count;
    }

    // log and hub stand ahead of engine so that they are destroyed after it: the engine is given
    // hub's address, and lines logged while it shuts down still find the sink.
    CapturedLog log;
    enginetest::BatchCollector hub;
    std::unique_ptr<TestEngine> engine;
    std::vector<std::string> events;
};

// Builds an ArtDmx packet for net 0: opcode 0x5000 goes low byte first, the length high byte
// first. Two levels give the length bytes 0, 2 and a packet of 20 bytes.
std::vector<uint8_t> Dmx(uint8_t sub, const std::vector<uint8_t>& levels)
{
    const uint8_t header[18] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 0, sub, 0,
                                static_cast<uint8_t>(levels.size() >> 8), static_cast<uint8_t>(levels.size())};
    std::vector<uint8_t> bytes(sizeof header + levels.size());
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(levels.begin(), levels.end(), bytes.begin() + sizeof header);
    return bytes;
}

TEST_F(NetworkEngine, WithTheActionAndTimecodeSlotsEmptyInputReachesTheHubAndNothingIsRaised)
{
    Build(false);
    // UDP does not resend, so a datagram sent before the server's socket is open would be lost and
    // the wait further down would time out.
    ASSERT_TRUE(WaitFor([&] { return ArtNet()->GetState() == CBaseUdpServer::kRunning; }));
    TestSocket peer;
    ASSERT_TRUE(peer.SendTo(Dmx(3, {10, 20}), ArtNet()->GetPort()));
    // An ArtTimeCode packet, opcode 0x9700. The last five bytes are frame 1, second 2, minute 3,
    // hour 4 and type 1, that is 04:03:02 and one frame at 25 frames a second.
    std::vector<uint8_t> timecode = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x97, 0, 14, 0, 0, 1, 2, 3, 4, 1};
    ASSERT_TRUE(peer.SendTo(timecode, ArtNet()->GetPort()));
    // The ticks run inside the condition because the server thread takes the datagrams in at its
    // own time, so no fixed number of ticks would do.
    ASSERT_TRUE(WaitFor([&] {
        engine->RunTick();
        engine->DeliverToProxy();
        return ReceivedMessages() == 1;
    }));
    // Channels count from 0 here, so channel 1 holds the second level sent, 20.
    EXPECT_EQ(ArtNet()->GetLevel(3, 1), 20);
    EXPECT_TRUE(events.empty());
}

TEST_F(NetworkEngine, EventsGoThroughTheActionManagersSlot)
{
    Build(true);
    ASSERT_TRUE(WaitFor([&] { return ArtNet()->GetState() == CBaseUdpServer::kRunning; }));
    TestSocket peer;
    ASSERT_TRUE(peer.SendTo(Dmx(3, {10}), ArtNet()->GetPort()));
    ASSERT_TRUE(WaitFor([&] {
        engine->RunTick();
        return !events.empty();
    }));
    // The wait ends at the first tick that leaves events filled, so all four must be there by
    // then: for each type flank 1 comes before flank 0.
    EXPECT_EQ(events, (std::vector<std::string>{"2 11 1", "2 11 0", "2 31 1", "2 31 0"}));
}

// Meant for the ThreadSanitizer build: the engine thread (here the test's)
// adds and removes universes, writes levels and changes both ports while
// the two server threads send from the snapshot and receive input.
TEST_F(NetworkEngine, OutputAndInputRunWhileUniversesComeAndGoAndPortsChange)
{
    Build(false);
    ASSERT_TRUE(WaitFor([&] { return ArtNet()->GetState() == CBaseUdpServer::kRunning; }));
    CUniverseManager* universes = engine->GetUniverseManager();
    ASSERT_NE(universes, nullptr);
    TestSocket peer;
    CIpAddress loopback;
    loopback.Parse("127.0.0.1");
    for (int round = 0; round < 200; ++round) {
        // Once there are 8 universes, rounds that remove one and rounds that add one take turns.
        // The index round % 8 is at most 7, so it is valid whenever the other branch runs.
        if (universes->GetCount() < 8) {
            CUniverse* universe = universes->Add(false);
            ASSERT_NE(universe, nullptr);
            universe->SetArtNetEnabled(true);
            universe->SetArtNetDestination(loopback);
            universe->SetSacnEnabled(true);
            universe->SetSacnUniverse(round + 1);
            universe->SetLevel(round % 512, static_cast<uint8_t>(round));
        } else {
            universes->RemoveAt(round % 8);
        }
        // True in rounds 20, 60, 100, 140 and 180, so Art-Net moves from port 7020 up to 7180 and
        // sACN from 8020 up to 8180.
        if (round % 40 == 20) {
            ArtNet()->SetPort(static_cast<uint16_t>(7000 + round));
            Sacn()->SetPort(static_cast<uint16_t>(8000 + round));
        }
        // The result is left unchecked, since a datagram sent while the server changes ports may
        // be lost.
        peer.SendTo(Dmx(static_cast<uint8_t>(round), {static_cast<uint8_t>(round)}), ArtNet()->GetPort());
        engine->RunTick();
        engine->DeliverToProxy();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WaitFor([&] { return ArtNet()->GetState() == CBaseUdpServer::kRunning; }));
    const uint64_t artNetSent = ArtNet()->GetSentCount();
    const uint64_t sacnSent = Sacn()->GetSentCount();
    // No tick runs during this wait, so both counts can only grow if the server threads go on
    // sending by themselves.
    EXPECT_TRUE(WaitFor([&] { return ArtNet()->GetSentCount() > artNetSent && Sacn()->GetSentCount() > sacnSent; }));
    EXPECT_GE(log.Find("CBaseUdpServer", "Using IP: ").size(), 4u);
}

} // namespace
