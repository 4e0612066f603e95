#include "NetworkTestSupport.h"
#include "../RecordingParent.h"

#include "engine/network/sAcnManager.h"
#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace nettest;

namespace {

TEST(sAcnPackets, TheHeaderHoldsTheLayersOfAnE131DataPacket)
{
    uint8_t packet[sAcn::kPacketSize];
    WriteE131Header(packet, std::string(70, 'n'), sAcn::kPriority);
    CComponentId cid{};
    for (size_t i = 0; i < cid.size(); ++i)
        cid[i] = static_cast<uint8_t>(i + 1);
    uint8_t levels[512];
    for (int i = 0; i < 512; ++i)
        levels[i] = static_cast<uint8_t>(255 - i);
    FillE131(packet, cid, 77, 300, levels);
    const std::pair<size_t, uint8_t> bytes[] = {
        {0, 0x00},   {1, 0x10},   {16, 0x72},  {17, 0x6E}, {21, 0x04}, {22, 1},    {37, 16},  {38, 0x72},
        {39, 0x58},  {43, 0x02},  {107, 0},    {108, 100}, {111, 77},  {113, 0x01}, {114, 0x2C}, {115, 0x72},
        {116, 0x0B}, {117, 0x02}, {118, 0xA1}, {122, 1},   {123, 0x02}, {124, 0x01}, {125, 0},   {126, 255},
        {637, 0}};
    for (const auto& [offset, value] : bytes)
        EXPECT_EQ(packet[offset], value) << offset;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet + 44)), std::string(63, 'n'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet + 4), 9), "ASC-E1.17");
}

TEST(sAcnPackets, MulticastGroupsAndUniverseNumbers)
{
    EXPECT_EQ(E131MulticastHost(1), 0xEFFF0001u);
    EXPECT_EQ(E131MulticastHost(300), 0xEFFF012Cu);
    EXPECT_EQ(E131MulticastHost(63999), 0xEFFFF9FFu);
    EXPECT_FALSE(IsE131Universe(0));
    EXPECT_TRUE(IsE131Universe(1));
    EXPECT_TRUE(IsE131Universe(63999));
    EXPECT_FALSE(IsE131Universe(64000));
    EXPECT_FALSE(IsE131Universe(65535));
}

TEST(sAcnManager, EveryPositionHasItsOwnRandomIdentifier)
{
    enginetest::RecordingParent parent;
    CsAcnManager first(&parent, "Stagorin");
    CsAcnManager second(&parent, "Stagorin");
    std::set<CComponentId> seen;
    for (unsigned i = 0; i < CsAcnManager::kOutputUniverses; ++i) {
        const CComponentId& id = first.GetComponentId(i);
        EXPECT_EQ(id[6] >> 4, 4);
        EXPECT_EQ(id[8] >> 6, 2);
        seen.insert(id);
        seen.insert(second.GetComponentId(i));
    }
    EXPECT_EQ(seen.size(), 2 * CsAcnManager::kOutputUniverses);
}

TEST(sAcnManager, NumbersOutsideTheE131RangeAreNotSentAndLoggedOnce)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    CapturedLog log;
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot;
    snapshot.count = 3;
    const int32_t numbers[] = {0, 64000, 7};
    for (int i = 0; i < 3; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].sacnEnabled = true;
        snapshot.universes[i].sacnUniverse = numbers[i];
    }
    store->Publish(snapshot);
    CsAcnManager part(&parent, "Stagorin");
    part.Init(store);
    ASSERT_TRUE(WaitFor([&] { return part.GetSentCount() >= 3; }));
    part.Run(false);
    const auto refused = log.Find("CsAcnManager", "Universe ");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].text, "Universe 1: sACN universe 0 is outside 1..63999, not sent");
    EXPECT_EQ(refused[1].text, "Universe 2: sACN universe 64000 is outside 1..63999, not sent");
    // The one valid universe went out once per period.
    EXPECT_EQ(part.GetSentCount(), static_cast<uint64_t>(static_cast<uint8_t>(part.GetSequence())));
}

// The output follows the store's frames; the part's destruction leaves the
// store without its signal.
TEST(sAcnManager, TheOutputGoesOutWithThePublishedFrames)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot;
    snapshot.count = 1;
    snapshot.universes[0].present = true;
    snapshot.universes[0].sacnEnabled = true;
    snapshot.universes[0].sacnUniverse = 7;
    store->Publish(snapshot);
    {
        CsAcnManager part(&parent, "Stagorin");
        part.Init(store);
        ASSERT_TRUE(WaitFor([&] { return part.GetSentCount() >= 3; }));
        // A packet goes out soon after most frames (a beat of its own
        // would send within 6 ms of about a quarter of them).
        const int frames = 30;
        int soon = 0;
        for (int i = 0; i < frames; ++i) {
            const uint64_t before = part.GetSentCount();
            store->Publish(snapshot, CUniverseSnapshotStore::Positions());
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
            soon += part.GetSentCount() > before ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(soon, frames * 2 / 3);
    }
    // The part took its signal with it.
    store->Publish(snapshot);
}

nettest::DatagramBytes LevelsOfSeed(int seed)
{
    nettest::DatagramBytes levels(512);
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = static_cast<uint8_t>(seed * 53 + c * 7);
    return levels;
}

// The packet the part sends for the position, its number and levels, with
// the sequence it carries.
std::vector<uint8_t> SentPacket(const CsAcnManager& part, unsigned position, uint16_t number, uint8_t sequence,
                                const nettest::DatagramBytes& levels)
{
    std::vector<uint8_t> expected(sAcn::kPacketSize);
    WriteE131Header(expected.data(), "Stagorin", sAcn::kPriority);
    FillE131(expected.data(), part.GetComponentId(position), sequence, number, levels.data());
    return expected;
}

// Changes of the levels of the part's second position, universe 9, after
// rests (see nettest::ChangesAfterRest), each read off the wire and compared
// whole.
template <class Engine>
nettest::SChangesAfterRest ChangesToUniverseNine(Engine& engine, TestSocket& receiver, const CsAcnManager& part,
                                                 int changes)
{
    return nettest::ChangesAfterRest(
        engine, receiver, changes, [](int i) { return LevelsOfSeed(i + 1); },
        [](const nettest::DatagramBytes& bytes, const nettest::DatagramBytes& levels) {
            return bytes.size() == sAcn::kPacketSize &&
                   std::equal(levels.begin(), levels.end(), bytes.begin() + sAcn::kHeaderSize);
        },
        [&](const nettest::DatagramBytes& bytes, const nettest::DatagramBytes& levels) {
            ASSERT_EQ(bytes.size(), sAcn::kPacketSize);
            EXPECT_EQ(bytes, SentPacket(part, 1, 9, bytes[111], levels));
        });
}

// Two universes, sACN 8 and 9, every level at 1.
CUniverseSnapshot TwoUniversesAtOne()
{
    CUniverseSnapshot snapshot;
    snapshot.count = 2;
    for (size_t i = 0; i < 2; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].sacnEnabled = true;
        snapshot.universes[i].sacnUniverse = static_cast<int32_t>(8 + i);
        snapshot.universes[i].levels.fill(1);
    }
    return snapshot;
}

// After a long rest (600 ms of a frame every 25 ms with nothing changed, as
// the resting engine publishes them) a change still goes out with the frame
// that brings it: its packet is on the wire within 8 ms of the frame (a
// beat of its own would manage that for about a third of them), before the
// next frame is due; the machine's load may hold up one or two.
TEST(sAcnManager, AChangeAfterALongRestGoesOutWithTheFrameThatBringsIt)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    TestSocket receiver(sAcn::kPort);
    ASSERT_TRUE(receiver.IsBound());
    receiver.SetReceiveTimeout(100);
    ASSERT_TRUE(receiver.JoinGroup("239.255.0.9"));
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot = TwoUniversesAtOne();
    store->Publish(snapshot);
    CsAcnManager part(&parent, "Stagorin");
    // Away from the port the receiver holds.
    part.SetPort(sAcn::kPort + 3);
    part.Init(store);
    ASSERT_TRUE(WaitFor([&] { return part.GetSentCount() >= 2; }));
    RestingEngine engine(store, snapshot);

    const int changes = 8;
    const nettest::SChangesAfterRest counts = ChangesToUniverseNine(engine, receiver, part, changes);
    EXPECT_GE(counts.atOnce, changes - 2);
    EXPECT_GE(counts.beforeTheNextFrame, changes - 1);
}

// Each position's packet is prepared once and kept: whatever changes, what
// goes out is the whole packet of the universe as it now stands.
TEST(sAcnManager, EachUniversesPacketStaysWholeThroughChangesAndAReopen)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    TestSocket receiver(sAcn::kPort);
    ASSERT_TRUE(receiver.IsBound());
    receiver.SetReceiveTimeout(100);
    for (const char* group : {"239.255.0.1", "239.255.0.2", "239.255.1.44", "239.255.0.7"})
        ASSERT_TRUE(receiver.JoinGroup(group)) << group;

    const auto levelsOf = [](int seed) {
        std::vector<uint8_t> levels(512);
        for (size_t c = 0; c < levels.size(); ++c)
            levels[c] = static_cast<uint8_t>(seed * 53 + c * 7);
        return levels;
    };
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot;
    snapshot.count = 2;
    for (size_t i = 0; i < 2; ++i) {
        CUniverseOutput& universe = snapshot.universes[i];
        universe.present = true;
        universe.sacnEnabled = true;
        universe.sacnUniverse = static_cast<int32_t>(i + 1);
        const std::vector<uint8_t> levels = levelsOf(static_cast<int>(i));
        std::copy(levels.begin(), levels.end(), universe.levels.begin());
    }
    store->Publish(snapshot);
    CsAcnManager part(&parent, "Stagorin");
    // Away from the port the receiver holds.
    part.SetPort(sAcn::kPort + 2);
    part.Init(store);

    // Waits for the position's packet with these contents and checks it
    // whole; the sequence is the one it carries.
    const auto arrives = [&](unsigned position, uint16_t number, const std::vector<uint8_t>& levels) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<uint8_t> bytes = receiver.Receive();
            if (bytes.size() != sAcn::kPacketSize || bytes[113] != (number >> 8) || bytes[114] != (number & 0xFF) ||
                !std::equal(levels.begin(), levels.end(), bytes.begin() + sAcn::kHeaderSize))
                continue;
            std::vector<uint8_t> expected(sAcn::kPacketSize);
            WriteE131Header(expected.data(), "Stagorin", sAcn::kPriority);
            FillE131(expected.data(), part.GetComponentId(position), bytes[111], number, levels.data());
            return bytes == expected;
        }
        return false;
    };
    const std::vector<uint8_t> untouched = levelsOf(1);
    CUniverseOutput& changing = snapshot.universes[0];
    std::vector<uint8_t> levels = levelsOf(0);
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
        {"new levels", [&] { levels = levelsOf(2); }},
        {"another universe number", [&] { changing.sacnUniverse = 300; }},
        {"switched off and on with another number",
         [&] {
             changing.sacnEnabled = false;
             publish();
             ASSERT_TRUE(arrives(1, 2, untouched));
             changing.sacnEnabled = true;
             changing.sacnUniverse = 7;
         }},
        {"reopened on another port",
         [&] {
             part.SetPort(sAcn::kPort + 3);
             ASSERT_TRUE(WaitFor([&] {
                 return part.GetPort() == sAcn::kPort + 3 && part.GetState() == CBaseUdpServer::kRunning;
             }));
         }},
        {"new levels after the reopen", [&] { levels = levelsOf(4); }},
    };
    for (const Step& step : steps) {
        step.change();
        publish();
        EXPECT_TRUE(arrives(0, static_cast<uint16_t>(changing.sacnUniverse), levels)) << step.name;
        EXPECT_TRUE(arrives(1, 2, untouched)) << step.name;
    }
    part.Run(false);
}

} // namespace

// Where the engine's tick ends the periods, as in the desk, a change goes
// out in the tick that publishes it: its packet is on the wire before the
// tick's call returns; a tick that meets the server's own beat at the edge
// of a period may leave one to the beat.
TEST(sAcnManager, WhereTheEngineEndsThePeriodsAChangeGoesOutInTheTickThatPublishesIt)
{
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    TestSocket receiver(sAcn::kPort);
    ASSERT_TRUE(receiver.IsBound());
    receiver.SetReceiveTimeout(100);
    ASSERT_TRUE(receiver.JoinGroup("239.255.0.9"));
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot = TwoUniversesAtOne();
    store->Publish(snapshot);
    CsAcnManager part(&parent, "Stagorin");
    // Away from the port the receiver holds.
    part.SetPort(sAcn::kPort + 4);
    part.SetPeriodsEndedByOwner();
    part.Init(store);
    ASSERT_TRUE(WaitFor([&] { return part.GetSentCount() >= 2; }));
    TickingEngine engine(store, snapshot, [&part] { part.EndPeriodFromOwner(); });

    const int changes = 8;
    const nettest::SChangesAfterRest counts = ChangesToUniverseNine(engine, receiver, part, changes);
    EXPECT_GE(counts.inTheTick, changes - 1);
    EXPECT_GE(part.GetOwnerEndedPeriods(), 8u * 600 / 25 * 3 / 4);
}

// Where the engine's tick ends the periods and the engine stalls for half a
// second (a show load, a long tick), the server's own beat keeps every
// universe at 40 packets a second on the wire, never two periods apart by
// the kernel's stamps; before and after, the ticks end the periods. No
// period goes out twice or is skipped (the sequence numbers follow one
// another) and every packet is whole.
TEST(sAcnManager, WhereTheEngineEndsThePeriodsTheBeatKeepsEveryUniverseOnTheWireThroughAStall)
{
    using std::chrono::milliseconds;
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    const unsigned universes = 4;
    TestSocket receiver(sAcn::kPort);
    ASSERT_TRUE(receiver.IsBound());
    receiver.SetReceiveTimeout(50);
    ASSERT_TRUE(receiver.StampArrivals());
    for (const char* group : {"239.255.0.21", "239.255.0.22", "239.255.0.23", "239.255.0.24"})
        ASSERT_TRUE(receiver.JoinGroup(group)) << group;
    enginetest::RecordingParent parent;
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CUniverseSnapshot snapshot;
    snapshot.count = universes;
    for (unsigned i = 0; i < universes; ++i) {
        snapshot.universes[i].present = true;
        snapshot.universes[i].sacnEnabled = true;
        snapshot.universes[i].sacnUniverse = static_cast<int32_t>(21 + i);
        const nettest::DatagramBytes levels = LevelsOfSeed(static_cast<int>(i) + 3);
        std::copy(levels.begin(), levels.end(), snapshot.universes[i].levels.begin());
    }
    store->Publish(snapshot);
    CsAcnManager part(&parent, "Stagorin");
    part.SetPort(sAcn::kPort + 5);
    part.SetPeriodsEndedByOwner();
    part.Init(store);
    ASSERT_TRUE(WaitFor([&] { return part.GetSentCount() >= 2; }));
    TickingEngine engine(store, snapshot, [&part] { part.EndPeriodFromOwner(); });
    std::this_thread::sleep_for(milliseconds(300));
    const uint64_t ownerBefore = part.GetOwnerEndedPeriods();
    const uint64_t serverBefore = part.GetServerEndedPeriods();
    engine.Stall(milliseconds(600), milliseconds(500));
    const TickingEngine::SystemTime receivedFrom = std::chrono::system_clock::now();
    const std::vector<StampedDatagram> received = ReceiveFor(receiver, milliseconds(1700));
    const TickingEngine::SystemTime receivedTo = std::chrono::system_clock::now();
    TickingEngine::SystemTime stallFrom;
    TickingEngine::SystemTime stallTo;
    ASSERT_TRUE(engine.StallSpan(stallFrom, stallTo));
    const uint64_t ownerEnded = part.GetOwnerEndedPeriods() - ownerBefore;
    const uint64_t serverEnded = part.GetServerEndedPeriods() - serverBefore;

    const auto stallPeriods = static_cast<int>((stallTo - stallFrom) / milliseconds(25));
    for (unsigned u = 0; u < universes; ++u) {
        SCOPED_TRACE(u);
        const auto number = static_cast<uint16_t>(21 + u);
        std::vector<const StampedDatagram*> mine;
        for (const StampedDatagram& datagram : received)
            if (datagram.bytes.size() == sAcn::kPacketSize && datagram.bytes[113] == (number >> 8) &&
                datagram.bytes[114] == (number & 0xFF))
                mine.push_back(&datagram);
        const auto sequenceOf = [](const std::vector<uint8_t>& bytes) { return bytes[111]; };
        ExpectEveryPeriodThroughTheStall(mine, sequenceOf, receivedFrom, receivedTo, stallFrom, stallTo);
        const nettest::DatagramBytes levels = LevelsOfSeed(static_cast<int>(u) + 3);
        for (const StampedDatagram* datagram : mine)
            EXPECT_EQ(datagram->bytes, SentPacket(part, u, number, datagram->bytes[111], levels));
    }
    // The beat stood in for the stall alone.
    EXPECT_GE(serverEnded, static_cast<uint64_t>(stallPeriods - 2));
    EXPECT_LE(serverEnded, static_cast<uint64_t>(stallPeriods + 6));
    EXPECT_GE(ownerEnded, static_cast<uint64_t>((1700 - 500) / 25 - 8));
}
