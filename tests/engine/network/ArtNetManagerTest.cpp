#include "NetworkTestSupport.h"
#include "../RecordingParent.h"

#include "engine/network/ArtNetManager.h"
#include "engine/universes/UniverseSnapshotStore.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace nettest;

namespace {

constexpr uint16_t kDeskPort = 6464;

std::vector<uint8_t> Header(uint16_t opcode, uint16_t version = 14)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, static_cast<uint8_t>(opcode & 0xFF), static_cast<uint8_t>(opcode >> 8),
            static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version & 0xFF)};
}

std::vector<uint8_t> Poll(uint16_t version = 14)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpPoll, version);
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::vector<uint8_t> Dmx(uint8_t sub, uint8_t net, uint16_t length, const std::vector<uint8_t>& levels)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpDmx);
    bytes.insert(bytes.end(), {1, 0, sub, net, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    bytes.insert(bytes.end(), levels.begin(), levels.end());
    return bytes;
}

std::vector<uint8_t> TimeCode(uint8_t frames, uint8_t seconds, uint8_t minutes, uint8_t hours, uint8_t type)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpTimeCode);
    bytes.insert(bytes.end(), {0, 0, frames, seconds, minutes, hours, type});
    return bytes;
}

// The OpDmx datagram the desk sends for a universe, byte for byte.
std::vector<uint8_t> SentDmx(uint8_t sequence, uint8_t sub, const std::vector<uint8_t>& levels)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpDmx);
    bytes.insert(bytes.end(), {sequence, 0, sub, 0, 2, 0});
    bytes.insert(bytes.end(), levels.begin(), levels.end());
    return bytes;
}

std::vector<uint8_t> Levels(int seed)
{
    std::vector<uint8_t> levels(512);
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = static_cast<uint8_t>(seed * 53 + c * 7);
    return levels;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t count)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// One event the part raised, as text: "<type> <flank> <specifier> <value> <event value>".
std::string Describe(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)
{
    char text[160];
    std::snprintf(text, sizeof text, "%d %d %d u%u v%u %.4f", sourceKind, trigger.GetType(), trigger.GetFlank(),
                  trigger.GetSpecifier().GetUnsigned(),
                  trigger.GetValue().GetKind() == ArgumentKind::Unsigned ? trigger.GetValue().GetUnsigned() : 0u,
                  value.GetFloat());
    return text;
}

// Changes of universe 1's levels after rests (see nettest::ChangesAfterRest),
// each read off the wire as the datagram of subnet 1 and compared whole.
template <class Engine>
nettest::SChangesAfterRest ChangesToUniverseOne(Engine& engine, TestSocket& node, int changes)
{
    return nettest::ChangesAfterRest(
        engine, node, changes, [&](int i) { return Levels(i + 1); },
        [](const nettest::DatagramBytes& bytes, const nettest::DatagramBytes& levels) {
            return bytes.size() > 18 && bytes[14] == 1 && std::equal(levels.begin(), levels.end(), bytes.begin() + 18);
        },
        [&](const nettest::DatagramBytes& bytes, const nettest::DatagramBytes& levels) {
            EXPECT_EQ(bytes, SentDmx(bytes.size() > 12 ? bytes[12] : 0, 1, levels));
        });
}

// Two universes to 127.0.0.1, subnets 0 and 1, every level at 1.
CUniverseSnapshot TwoUniversesAtOne()
{
    CUniverseSnapshot snapshot;
    snapshot.count = 2;
    for (size_t i = 0; i < 2; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].artNetEnabled = true;
        snapshot.universes[i].artNetSubnet = static_cast<uint8_t>(i);
        snapshot.universes[i].artNetDestination.Parse("127.0.0.1");
        snapshot.universes[i].levels.fill(1);
    }
    return snapshot;
}

class ArtNetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        peer = std::make_unique<TestSocket>();
    }

    void Start(bool withActionManager, uint16_t port = kDeskPort)
    {
        StartListening(withActionManager, nullptr, port);
    }

    // With a listener, the part asks it whether an Art-Net list listens.
    void StartListening(bool withActionManager, std::function<bool(int32_t)> listens, uint16_t port = kDeskPort)
    {
        part = std::make_unique<CArtNetManager>(&parent, "Stagorin", [this] { return now.load(); });
        part->SetPort(port);
        if (periodsEndedByOwner)
            part->SetPeriodsEndedByOwner();
        CArtNetLinks links;
        if (withActionManager)
            links.trigger = [this](int32_t kind, const CActionTrigger& trigger, const CArgument& value, int32_t depth) {
                EXPECT_EQ(depth, 0);
                events.push_back(Describe(kind, trigger, value));
                messagesAtEvent.push_back(parent.notified.size());
            };
        links.listens = std::move(listens);
        links.timecode = [this](int32_t source, const CTimecode& timecode) {
            timecodes.push_back(std::to_string(source) + " " + timecode.ToText() + " " +
                                std::to_string(timecode.GetRateType()));
        };
        links.universes = store;
        part->Init(links, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return part->GetState() == CBaseUdpServer::kRunning; }));
    }

    // Ticks until the part has told the parent of this many messages.
    bool TickUntilMessages(size_t count)
    {
        return WaitFor([&] {
            part->Tick();
            return parent.notified.size() >= count;
        });
    }

    // Sends the datagram and waits until the part has dropped it.
    void SendAndWaitForDrop(const std::vector<uint8_t>& bytes, EArtNetDrop reason)
    {
        const uint64_t before = part->GetDropCount(reason);
        ASSERT_TRUE(peer->SendTo(bytes, kDeskPort));
        ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(reason) == before + 1; })) << ArtNetDropName(reason);
    }

    CapturedLog log;
    enginetest::RecordingParent parent;
    std::shared_ptr<CUniverseSnapshotStore> store = std::make_shared<CUniverseSnapshotStore>();
    std::atomic<uint64_t> now{100000};
    std::vector<std::string> events;
    // How many messages the parent had been sent when each event was raised.
    std::vector<size_t> messagesAtEvent;
    std::vector<std::string> timecodes;
    std::unique_ptr<TestSocket> peer;
    std::unique_ptr<CArtNetManager> part;
    // As the desk's engine has it: its tick ends the periods.
    bool periodsEndedByOwner = false;
};

TEST_F(ArtNetManagerTest, ShortOpDmxStoresItsChannelsAndPublishesOnTheNextTick)
{
    Start(true);
    ASSERT_TRUE(peer->SendTo(Dmx(3, 0, 512, std::vector<uint8_t>(512, 7)), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(1));
    events.clear();
    parent.notified.clear();

    ASSERT_TRUE(peer->SendTo(Dmx(3, 0, 2, {10, 20}), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(1));
    part->Tick();
    ASSERT_EQ(parent.notified.size(), 1u);

    EXPECT_EQ(part->GetLevel(3, 0), 10);
    EXPECT_EQ(part->GetLevel(3, 1), 20);
    EXPECT_EQ(part->GetLevel(3, 2), 7);
    EXPECT_EQ(part->GetLevel(3, 511), 7);
    EXPECT_EQ(part->GetLevel(256, 0), 0);
    EXPECT_EQ(part->GetLevel(3, 512), 0);

    const CMacro& message = parent.notified.front();
    EXPECT_EQ(message.GetObjectType(), 163);
    EXPECT_EQ(message.GetCommand(), 47);
    EXPECT_EQ(message.GetIndex0(), 3);
    EXPECT_EQ(static_cast<uint32_t>(message.GetIndex1()), 0x7F000001u);
    EXPECT_EQ(message.GetIndex2(), 1);
    const CQuorvixImage image = message.GetValue().GetImage();
    ASSERT_EQ(image.GetWidth(), 128);
    ASSERT_EQ(image.GetHeight(), 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.GetPixels());
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(bytes[511], 7);
    EXPECT_EQ(message.GetValue2().GetKind(), ArgumentKind::Time);

    // Already receiving: only the channels that changed raise events.
    const std::vector<std::string> expected = {
        "2 31 1 u3 v1 0.0392", "2 31 0 u3 v1 0.0392", "2 31 1 u3 v2 0.0784", "2 31 0 u3 v2 0.0784"};
    EXPECT_EQ(events, expected);
}

TEST_F(ArtNetManagerTest, AUniverseStartsAndStopsReceivingOnTheMonotonicClock)
{
    Start(true);
    std::vector<uint8_t> levels(512, 0);
    levels[0] = 200;
    ASSERT_TRUE(peer->SendTo(Dmx(5, 0, 512, levels), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(1));
    EXPECT_TRUE(part->IsReceiving(5));
    const std::vector<std::string> started = {"2 11 1 u5 v0 1.0000", "2 11 0 u5 v0 1.0000", "2 31 1 u5 v1 0.7843",
                                              "2 31 0 u5 v1 0.7843"};
    EXPECT_EQ(events, started);
    // Message 47 with the levels goes before the events they raise.
    EXPECT_EQ(messagesAtEvent, std::vector<size_t>(started.size(), 1u));
    events.clear();

    levels[0] = 0;
    ASSERT_TRUE(peer->SendTo(Dmx(5, 0, 512, levels), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(2));
    EXPECT_EQ(events, (std::vector<std::string>{"2 31 2 u5 v1 0.0000", "2 31 0 u5 v1 0.0000"}));
    events.clear();

    now += 4999;
    part->Tick();
    EXPECT_TRUE(part->IsReceiving(5));
    EXPECT_TRUE(events.empty());
    now += 1;
    part->Tick();
    EXPECT_FALSE(part->IsReceiving(5));
    EXPECT_EQ(events, (std::vector<std::string>{"2 11 2 u5 v0 0.0000", "2 11 0 u5 v0 0.0000"}));
    part->Tick();
    EXPECT_EQ(events.size(), 2u); // once
    EXPECT_EQ(part->GetLevel(5, 0), 0);
}

TEST_F(ArtNetManagerTest, ChannelEventsWaitForAListListeningToArtNetWhileReceivingEventsAlwaysCome)
{
    bool listening = false;
    std::vector<int32_t> asked;
    StartListening(true, [&](int32_t kind) {
        asked.push_back(kind);
        return listening;
    });
    ASSERT_TRUE(peer->SendTo(Dmx(4, 0, 2, {10, 20}), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(1));
    EXPECT_EQ(events, (std::vector<std::string>{"2 11 1 u4 v0 1.0000", "2 11 0 u4 v0 1.0000"}));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 2);
    EXPECT_EQ(part->GetLevel(4, 1), 20);
    events.clear();

    listening = true;
    ASSERT_TRUE(peer->SendTo(Dmx(4, 0, 2, {10, 30}), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(2));
    EXPECT_EQ(events, (std::vector<std::string>{"2 31 1 u4 v2 0.1176", "2 31 0 u4 v2 0.1176"}));
}

TEST_F(ArtNetManagerTest, WithoutActionOrTimecodeManagerNoEventIsRaisedAndTheLevelsStillArrive)
{
    Start(false);
    ASSERT_TRUE(peer->SendTo(Dmx(3, 0, 2, {10, 20}), kDeskPort));
    ASSERT_TRUE(TickUntilMessages(1));
    EXPECT_EQ(part->GetLevel(3, 0), 10);
    EXPECT_EQ(part->GetLevel(3, 1), 20);
    EXPECT_TRUE(events.empty());
    now += 6000;
    part->Tick();
    EXPECT_FALSE(part->IsReceiving(3));
    EXPECT_TRUE(events.empty());
}

TEST_F(ArtNetManagerTest, BadDatagramsAreCountedByReasonAndChangeNothing)
{
    Start(true);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        EArtNetDrop reason;
    };
    std::vector<uint8_t> wrongId = Dmx(3, 0, 2, {1, 2});
    wrongId[0] = 'a';
    const std::vector<Case> cases = {
        {"13 bytes", Cut(Poll(), 13), EArtNetDrop::TooShort},
        {"another identifier", wrongId, EArtNetDrop::WrongIdentifier},
        {"version 13", Poll(13), EArtNetDrop::OldVersion},
        {"OpDmx too short", Cut(Dmx(3, 0, 2, {1, 2}), 17), EArtNetDrop::DmxTooShort},
        {"OpDmx length past its end", Dmx(3, 0, 3, {1, 2}), EArtNetDrop::DmxLengthPastEnd},
        {"OpTimeCode too short", Cut(TimeCode(1, 2, 3, 4, 1), 18), EArtNetDrop::TimeCodeTooShort},
        {"net 1", Dmx(3, 1, 2, {1, 2}), EArtNetDrop::NetNotZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendAndWaitForDrop(c.bytes, c.reason);
    }
    std::vector<uint8_t> unknown = Header(0x3000);
    unknown.insert(unknown.end(), {0, 0});
    SendAndWaitForDrop(unknown, EArtNetDrop::UnknownOpcode);

    part->Tick();
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(timecodes.empty());
    for (unsigned u = 0; u < 256; ++u)
        ASSERT_EQ(part->GetLevel(u, 0), 0) << u;

    // Each reason is logged once a minute at most.
    SendAndWaitForDrop(Poll(13), EArtNetDrop::OldVersion);
    EXPECT_EQ(log.Find("CArtNetManager", "Dropped datagram: protocol version below 14").size(), 1u);
    now += 60000;
    SendAndWaitForDrop(Poll(13), EArtNetDrop::OldVersion);
    EXPECT_EQ(log.Find("CArtNetManager", "Dropped datagram: protocol version below 14").size(), 2u);
}

TEST_F(ArtNetManagerTest, TheDesksOwnOutputIsNotInput)
{
    // The desk sends universe 0 to itself.
    Start(true, ArtNet::kPort);
    CUniverseSnapshot snapshot;
    snapshot.count = 1;
    snapshot.universes[0].present = true;
    snapshot.universes[0].artNetEnabled = true;
    snapshot.universes[0].artNetSubnet = 0;
    snapshot.universes[0].artNetDestination.Parse("127.0.0.1");
    snapshot.universes[0].levels.fill(99);
    store->Publish(snapshot);
    ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(EArtNetDrop::OwnOutput) >= 3; }));
    part->Tick();
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(part->GetLevel(0, 0), 0);
}

// The output follows the store's frames; the part's destruction leaves the
// store without its signal.
TEST_F(ArtNetManagerTest, TheOutputGoesOutWithThePublishedFrames)
{
    Start(false);
    CUniverseSnapshot snapshot;
    snapshot.count = 1;
    snapshot.universes[0].present = true;
    snapshot.universes[0].artNetEnabled = true;
    snapshot.universes[0].artNetDestination.Parse("127.0.0.1");
    store->Publish(snapshot);
    ASSERT_TRUE(WaitFor([&] { return part->GetSentCount() >= 3; }));
    // A datagram goes out soon after most frames (a beat of its own
    // would send within 6 ms of about a quarter of them).
    const int frames = 30;
    int soon = 0;
    for (int i = 0; i < frames; ++i) {
        const uint64_t before = part->GetSentCount();
        store->Publish(snapshot, CUniverseSnapshotStore::Positions());
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        soon += part->GetSentCount() > before ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(soon, frames * 2 / 3);
    part.reset();
    store->Publish(snapshot);
}

// After a long rest (600 ms of a frame every 25 ms with nothing changed, as
// the resting engine publishes them) a change still goes out with the frame
// that brings it: its datagram is on the wire within 8 ms of the frame (a
// beat of its own would manage that for about a third of them), before the
// next frame is due; the machine's load may hold up one or two.
TEST_F(ArtNetManagerTest, AChangeAfterALongRestGoesOutWithTheFrameThatBringsIt)
{
    TestSocket node(ArtNet::kPort);
    ASSERT_TRUE(node.IsBound());
    node.SetReceiveTimeout(100);
    CUniverseSnapshot snapshot = TwoUniversesAtOne();
    store->Publish(snapshot);
    Start(false);
    RestingEngine engine(store, snapshot);

    const int changes = 8;
    const nettest::SChangesAfterRest counts = ChangesToUniverseOne(engine, node, changes);
    EXPECT_GE(counts.atOnce, changes - 2);
    EXPECT_GE(counts.beforeTheNextFrame, changes - 1);
}

// Where the engine's tick ends the periods, as in the desk, a change goes
// out in the tick that publishes it: its datagram is on the wire before the
// tick's call returns; a tick that meets the server's own beat at the edge
// of a period may leave one to the beat.
TEST_F(ArtNetManagerTest, WhereTheEngineEndsThePeriodsAChangeGoesOutInTheTickThatPublishesIt)
{
    TestSocket node(ArtNet::kPort);
    ASSERT_TRUE(node.IsBound());
    node.SetReceiveTimeout(100);
    CUniverseSnapshot snapshot = TwoUniversesAtOne();
    store->Publish(snapshot);
    periodsEndedByOwner = true;
    Start(false);
    TickingEngine engine(store, snapshot, [this] { part->EndPeriodFromOwner(); });

    const int changes = 8;
    const nettest::SChangesAfterRest counts = ChangesToUniverseOne(engine, node, changes);
    EXPECT_GE(counts.inTheTick, changes - 1);
    EXPECT_GE(part->GetOwnerEndedPeriods(), 8u * 600 / 25 * 3 / 4);
}

// Where the engine's tick ends the periods and the engine stalls for half a
// second (a show load, a long tick), the server's own beat keeps every
// universe at 40 datagrams a second on the wire, never two periods apart by
// the kernel's stamps; before and after, the ticks end the periods. No
// period goes out twice or is skipped (the sequence numbers follow one
// another) and every datagram is whole.
TEST_F(ArtNetManagerTest, WhereTheEngineEndsThePeriodsTheBeatKeepsEveryUniverseOnTheWireThroughAStall)
{
    using std::chrono::milliseconds;
    TestSocket node(ArtNet::kPort);
    ASSERT_TRUE(node.IsBound());
    node.SetReceiveTimeout(50);
    ASSERT_TRUE(node.StampArrivals());
    const unsigned universes = 4;
    CUniverseSnapshot snapshot;
    snapshot.count = universes;
    for (unsigned i = 0; i < universes; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].artNetEnabled = true;
        snapshot.universes[i].artNetSubnet = static_cast<uint8_t>(i);
        snapshot.universes[i].artNetDestination.Parse("127.0.0.1");
        const std::vector<uint8_t> levels = Levels(static_cast<int>(i) + 3);
        std::copy(levels.begin(), levels.end(), snapshot.universes[i].levels.begin());
    }
    store->Publish(snapshot);
    periodsEndedByOwner = true;
    Start(false);
    TickingEngine engine(store, snapshot, [this] { part->EndPeriodFromOwner(); });
    std::this_thread::sleep_for(milliseconds(300));
    const uint64_t ownerBefore = part->GetOwnerEndedPeriods();
    const uint64_t serverBefore = part->GetServerEndedPeriods();
    engine.Stall(milliseconds(600), milliseconds(500));
    const TickingEngine::SystemTime receivedFrom = std::chrono::system_clock::now();
    const std::vector<StampedDatagram> received = ReceiveFor(node, milliseconds(1700));
    const TickingEngine::SystemTime receivedTo = std::chrono::system_clock::now();
    TickingEngine::SystemTime stallFrom;
    TickingEngine::SystemTime stallTo;
    ASSERT_TRUE(engine.StallSpan(stallFrom, stallTo));
    const uint64_t ownerEnded = part->GetOwnerEndedPeriods() - ownerBefore;
    const uint64_t serverEnded = part->GetServerEndedPeriods() - serverBefore;

    const auto stallPeriods = static_cast<int>((stallTo - stallFrom) / milliseconds(25));
    for (unsigned u = 0; u < universes; ++u) {
        SCOPED_TRACE(u);
        std::vector<const StampedDatagram*> mine;
        for (const StampedDatagram& datagram : received)
            if (datagram.bytes.size() > 14 && datagram.bytes[14] == u)
                mine.push_back(&datagram);
        const auto sequenceOf = [](const std::vector<uint8_t>& bytes) { return bytes[12]; };
        ExpectEveryPeriodThroughTheStall(mine, sequenceOf, receivedFrom, receivedTo, stallFrom, stallTo);
        const std::vector<uint8_t> levels = Levels(static_cast<int>(u) + 3);
        for (const StampedDatagram* datagram : mine)
            EXPECT_EQ(datagram->bytes, SentDmx(datagram->bytes[12], static_cast<uint8_t>(u), levels));
    }
    // The beat stood in for the stall alone.
    EXPECT_GE(serverEnded, static_cast<uint64_t>(stallPeriods - 2));
    EXPECT_LE(serverEnded, static_cast<uint64_t>(stallPeriods + 6));
    EXPECT_GE(ownerEnded, static_cast<uint64_t>((1700 - 500) / 25 - 8));
}

TEST_F(ArtNetManagerTest, TimeCodeIsHandedToTheTimecodeManagerOnTheTick)
{
    Start(true);
    ASSERT_TRUE(peer->SendTo(TimeCode(12, 34, 56, 7, 1), kDeskPort));
    ASSERT_TRUE(WaitFor([&] {
        part->Tick();
        return !timecodes.empty();
    }));
    EXPECT_EQ(timecodes, (std::vector<std::string>{"3 07:56:34:12 1"}));
    part->Tick();
    EXPECT_EQ(timecodes.size(), 1u);
}

TEST_F(ArtNetManagerTest, PollsAreAnsweredAFewTimesASecondPerAddress)
{
    TestSocket poller(ArtNet::kPort);
    ASSERT_TRUE(poller.IsBound());
    Start(true);
    ASSERT_TRUE(poller.SendTo(Poll(13), kDeskPort));
    poller.SetReceiveTimeout(150);
    EXPECT_TRUE(poller.Receive().empty());

    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(poller.SendTo(Poll(), kDeskPort));
    int replies = 0;
    while (true) {
        const std::vector<uint8_t> reply = poller.Receive();
        if (reply.empty())
            break;
        ++replies;
        ASSERT_EQ(reply.size(), 239u);
        EXPECT_EQ(reply[20], 0x00);
        EXPECT_EQ(reply[21], 0xFF);
    }
    EXPECT_EQ(replies, 4);
    EXPECT_EQ(part->GetDropCount(EArtNetDrop::PollRateLimited), 6u);
    now += 1000;
    ASSERT_TRUE(poller.SendTo(Poll(), kDeskPort));
    EXPECT_EQ(poller.Receive().size(), 239u);
}

// Another program holds port 6454: the part says so at level 2, keeps
// trying every 10 s on its own clock and takes the port back once it is
// free, hearing polls on it again.
TEST_F(ArtNetManagerTest, ATakenArtNetPortIsTakenBackWhenFreed)
{
    auto holder = std::make_unique<TestSocket>(ArtNet::kPort);
    ASSERT_TRUE(holder->IsBound());
    Start(false, ArtNet::kPort);
    // Taken: another port, and a line at level 2.
    EXPECT_NE(part->GetPort(), ArtNet::kPort);
    EXPECT_EQ(part->GetWantedPort(), ArtNet::kPort);
    const auto warnings = log.Find("CArtNetManager", "Art-Net port 6454 is taken");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, 2);
    const uint16_t other = part->GetPort();

    struct Row
    {
        const char* name;
        bool freeThePort;
        uint64_t advance;
        uint16_t port; // 0: still the other port
    };
    const Row rows[] = {
        {"still taken after 10 s", false, 10000, 0},
        {"freed, before the next try", true, 5000, 0},
        {"freed, at the next try", true, 5000, ArtNet::kPort},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.freeThePort)
            holder.reset();
        now += row.advance;
        if (row.port == 0) {
            // Several periods pass on the new clock reading.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(part->GetPort(), other);
        } else {
            ASSERT_TRUE(WaitFor([&] {
                return part->GetPort() == row.port && part->GetState() == CBaseUdpServer::kRunning;
            }));
        }
    }
    EXPECT_EQ(log.Find("CArtNetManager", "Art-Net port 6454 is taken").size(), 1u);
    EXPECT_EQ(log.Find("CArtNetManager", "Art-Net port 6454 is free again").size(), 1u);
    // Taken back: levels sent to 6454 are heard.
    ASSERT_TRUE(peer->SendTo(Dmx(2, 0, 2, {33, 44}), ArtNet::kPort));
    ASSERT_TRUE(TickUntilMessages(1));
    EXPECT_EQ(part->GetLevel(2, 1), 44);
}

TEST_F(ArtNetManagerTest, EveryPeriodSendsTheEnabledUniversesWithOneSequence)
{
    TestSocket receiver(ArtNet::kPort);
    ASSERT_TRUE(receiver.IsBound());
    CUniverseSnapshot snapshot;
    snapshot.count = 3;
    for (int i = 0; i < 3; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].artNetEnabled = i != 1;
        snapshot.universes[i].artNetSubnet = static_cast<uint8_t>(0x10 + i);
        snapshot.universes[i].artNetDestination.Parse("127.0.0.1");
        snapshot.universes[i].levels.fill(static_cast<uint8_t>(i + 1));
    }
    store->Publish(snapshot);
    Start(false);
    std::vector<std::vector<uint8_t>> packets;
    while (packets.size() < 6)
        packets.push_back(receiver.Receive());
    // Find the start of a period: two packets with one sequence.
    size_t first = packets[0][12] == packets[1][12] ? 0 : 1;
    const std::vector<uint8_t>& a = packets[first];
    const std::vector<uint8_t>& b = packets[first + 1];
    const std::vector<uint8_t>& c = packets[first + 2];
    ASSERT_EQ(a.size(), 530u);
    EXPECT_EQ(a[12], b[12]);
    EXPECT_EQ(c[12], static_cast<uint8_t>(a[12] + 1));
    EXPECT_EQ(a[14], 0x10);
    EXPECT_EQ(b[14], 0x12);
    EXPECT_EQ(a[18], 1);
    EXPECT_EQ(b[18], 3);
}

TEST_F(ArtNetManagerTest, TheDesksOwnOutputStaysInTheKernelWhileOtherSendersOnThisMachineAreHeard)
{
    Start(true, ArtNet::kPort);
    CUniverseSnapshot snapshot;
    snapshot.count = 1;
    snapshot.universes[0].present = true;
    snapshot.universes[0].artNetEnabled = true;
    snapshot.universes[0].artNetDestination.Parse("127.0.0.1");
    snapshot.universes[0].levels.fill(99);
    store->Publish(snapshot);
    ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(EArtNetDrop::OwnOutput) >= 3; }));
    // Counted, but never read: the thread was not woken for them.
    EXPECT_EQ(part->GetReceivedCount(), 0u);

    // Another sender on 127.0.0.1 is heard, on the port the desk sends to.
    ASSERT_TRUE(peer->SendTo(Dmx(0, 0, 2, {10, 20}), ArtNet::kPort));
    ASSERT_TRUE(TickUntilMessages(1));
    EXPECT_EQ(part->GetLevel(0, 0), 10);
    EXPECT_EQ(part->GetLevel(0, 1), 20);
    // So is one sent to another loopback address.
    ASSERT_TRUE(peer->SendTo(Dmx(1, 0, 1, {30}), ArtNet::kPort, "127.0.0.2"));
    ASSERT_TRUE(TickUntilMessages(2));
    EXPECT_EQ(part->GetLevel(1, 0), 30);
    EXPECT_EQ(part->GetReceivedCount(), 2u);
    // A poll from this machine is answered to its own port: that reply is
    // own output too.
    const uint64_t own = part->GetDropCount(EArtNetDrop::OwnOutput);
    ASSERT_TRUE(peer->SendTo(Poll(), ArtNet::kPort));
    ASSERT_TRUE(WaitFor([&] { return part->GetReceivedCount() == 3u; }));
    // The reply goes out after the poll is read, so its drop is counted a
    // little later.
    EXPECT_TRUE(WaitFor([&] { return part->GetDropCount(EArtNetDrop::OwnOutput) > own; }));
}

// Each universe's datagram is prepared once and kept: whatever changes,
// what goes out is the whole datagram of the universe as it now stands.
TEST_F(ArtNetManagerTest, EachUniversesDatagramStaysWholeThroughChangesAndAReopen)
{
    TestSocket node(ArtNet::kPort);
    ASSERT_TRUE(node.IsBound());
    node.SetReceiveTimeout(100);
    CUniverseSnapshot snapshot;
    snapshot.count = 2;
    for (size_t i = 0; i < 2; ++i) {
        CUniverseOutput& universe = snapshot.universes[i];
        universe.present = true;
        universe.artNetEnabled = true;
        universe.artNetSubnet = i == 0 ? 0x12 : 0x05;
        universe.artNetDestination.Parse("127.0.0.1");
        const std::vector<uint8_t> levels = Levels(static_cast<int>(i));
        std::copy(levels.begin(), levels.end(), universe.levels.begin());
    }
    store->Publish(snapshot);
    Start(false);

    // Waits for the universe's datagram with these contents and checks it
    // whole; the sequence is the one it carries.
    const auto arrives = [&node](uint8_t sub, const std::vector<uint8_t>& levels) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<uint8_t> bytes = node.Receive();
            if (bytes.size() > 18 && bytes[14] == sub &&
                std::equal(levels.begin(), levels.end(), bytes.begin() + 18, bytes.end()))
                return bytes == SentDmx(bytes[12], sub, levels);
        }
        return false;
    };
    const std::vector<uint8_t> untouched = Levels(1);
    CUniverseOutput& changing = snapshot.universes[0];
    std::vector<uint8_t> levels = Levels(0);
    const auto publish = [&] {
        CUniverseSnapshotStore::Positions changed;
        changed.set(0);
        std::copy(levels.begin(), levels.end(), changing.levels.begin());
        store->Publish(snapshot, changed);
    };
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as published first", [] {}},
        {"new levels", [&] { levels = Levels(2); }},
        {"another sub-universe", [&] { changing.artNetSubnet = 0x34; }},
        {"switched off and on with new levels",
         [&] {
             changing.artNetEnabled = false;
             publish();
             ASSERT_TRUE(arrives(0x05, untouched));
             changing.artNetEnabled = true;
             levels = Levels(3);
         }},
        {"reopened on another port",
         [&] {
             part->SetPort(kDeskPort + 1);
             ASSERT_TRUE(WaitFor([&] {
                 return part->GetPort() == kDeskPort + 1 && part->GetState() == CBaseUdpServer::kRunning;
             }));
         }},
        {"new levels after the reopen", [&] { levels = Levels(4); }},
    };
    for (const Step& step : steps) {
        step.change();
        publish();
        EXPECT_TRUE(arrives(changing.artNetSubnet, levels)) << step.name;
        EXPECT_TRUE(arrives(0x05, untouched)) << step.name;
    }
}

TEST_F(ArtNetManagerTest, AUniverseSwitchedOffIsNoLongerSent)
{
    TestSocket node(ArtNet::kPort);
    ASSERT_TRUE(node.IsBound());
    CUniverseSnapshot snapshot;
    snapshot.count = 2;
    for (size_t i = 0; i < 2; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].artNetEnabled = true;
        snapshot.universes[i].artNetSubnet = static_cast<uint8_t>(i + 1);
        snapshot.universes[i].artNetDestination.Parse("127.0.0.1");
    }
    store->Publish(snapshot);
    Start(false);
    ASSERT_EQ(node.Receive().size(), 530u);
    CUniverseSnapshotStore::Positions changed;
    changed.set(0);
    snapshot.universes[0].artNetEnabled = false;
    store->Publish(snapshot, changed);
    // A period already under way may still send it; from two periods on only universe 2 is sent.
    const uint8_t published = part->GetOutputSequence();
    int later = 0;
    while (later < 10) {
        const std::vector<uint8_t> bytes = node.Receive();
        ASSERT_EQ(bytes.size(), 530u);
        // Earlier periods' datagrams may still wait in the socket.
        if (static_cast<int8_t>(bytes[12] - published) < 2)
            continue;
        EXPECT_EQ(bytes[14], 2) << "sequence " << int(bytes[12]);
        ++later;
    }
}

} // namespace
