// The controller manager's recorder fan-out in an engine the test ticks
// itself, with the program's controller manager, universe manager and
// command line. Controllers are listed from discovery replies; their master
// and memory count arrive as their replies would. Nothing answers their
// requests, so what a driver was handed stays in its request queue, where
// the test reads it; the recorded streams are decoded by the stream
// decoder written from the format alone.
#include "engine/controllers/VessaManager.h"

#include "../TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/controllers/RecordingDecoder.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaStorage.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One request a driver queued: its command, first two indexes and whole payload.
struct SQueued
{
    std::uint32_t command;
    std::uint16_t index1;
    std::uint16_t index2;
    std::vector<std::uint8_t> payload;
};

// The requests the driver queued, head first; the queue is emptied.
std::vector<SQueued> Take(CVessa& vessa)
{
    std::vector<SQueued> queued;
    for (const CVessaMessage& m : vessa.GetQueuedRequests())
        queued.push_back({m.GetCommand(), m.GetIndex1(), m.GetIndex2(),
                          std::vector<std::uint8_t>(m.GetData(), m.GetData() + m.GetPayloadSize())});
    vessa.ClearRequests();
    return queued;
}
using Mask = CVessaRecordingSink::ChannelMask;
using Frames = CVessaRecordingSink::FrameMasks;

constexpr std::uint16_t kRecordingUploadBegin = 160;
constexpr std::uint16_t kRecordingSetLabel = 148;
constexpr std::uint16_t kRecordingSetLoop = 155;
constexpr std::uint16_t kRecordingSetSampleRate = 153;
constexpr std::uint16_t kRecordingUploadBlock = 177;
constexpr std::uint16_t kRecordingUploadEnd = 162;
constexpr std::uint16_t kGetMaster = 218;
constexpr std::uint16_t kRecorderGetMemories = 136;
constexpr std::uint16_t kCueSetSection = 124;
constexpr std::size_t kStorageChannels = 2048;
constexpr std::size_t kBrendixChannels = 1024;

CIpAddress Address(const char* text, std::uint16_t port = 0)
{
    CIpAddress address;
    address.Parse(text);
    address.SetPort(port);
    return address;
}

std::vector<std::uint8_t> Little(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

// Slots first..last (0-based) marked.
Mask Slots(std::uint32_t first, std::uint32_t last)
{
    Mask mask{};
    for (std::uint32_t slot = first; slot <= last; ++slot)
        CVessaRecordingSink::MarkChannel(mask, static_cast<std::int32_t>(slot + 1));
    return mask;
}

Mask AllSlots()
{
    Mask mask;
    mask.fill(~std::uint64_t{0});
    return mask;
}

// Levels no channel has at 0, different for every universe and turn.
std::uint8_t LevelOf(std::int32_t universe, std::uint32_t slot, int turn = 0)
{
    return static_cast<std::uint8_t>(1 + (slot * 7 + static_cast<std::uint32_t>(universe) * 13 +
                                          static_cast<std::uint32_t>(turn) * 29) % 254);
}

std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool IsRecordingCommand(std::uint32_t command)
{
    switch (command) {
    case kRecordingUploadBegin:
    case kRecordingSetLabel:
    case kRecordingSetLoop:
    case kRecordingSetSampleRate:
    case kRecordingUploadBlock:
    case kRecordingUploadEnd:
        return true;
    default:
        return false;
    }
}

class FanOutRig
{
public:
    explicit FanOutRig(bool commandLine = false)
    {
        CVessaHost host;
        host.localAddresses = {Address("127.0.0.1")};
        // A clock that stands still: nobody is removed for silence and no
        // request waits long enough to be dropped.
        host.seconds = [] { return 1000.0; };
        SetVessaHost(host);
        engine = std::make_unique<enginetest::TestEngine>(
            [commandLine](EPartSlot slot, CEngine& owner) {
                switch (slot) {
                case EPartSlot::VessaManager:
                case EPartSlot::UniverseManager:
                    return enginetest::TestEngine::MakeProgramPart(slot, owner);
                case EPartSlot::CommandLine:
                    return commandLine ? enginetest::TestEngine::MakeProgramPart(slot, owner) : CPartSlot{};
                default:
                    return CPartSlot{};
                }
            },
            false);
        manager = engine->GetVessaManager();
        universes = engine->GetUniverseManager();
        universes->Clear();
    }
    ~FanOutRig()
    {
        engine.reset();
        SetVessaHost(CVessaHost{});
    }

    // Lists the controller announcing the label at the address, with the
    // master and (when not 0) the memory count it reports.
    CVessa* List(const char* label, const char* address, const char* master, std::uint32_t memories = 0)
    {
        manager->HandleReply(std::string("<quorvix_identify label=\"") + label + "\"><ip>" + address +
                                 "</ip><port>16946</port><version>1.25</version></quorvix_identify>",
                             Address(address, 16946));
        engine->RunTick();
        CVessa* vessa = manager->FindByAddress(Address(address).GetHostOrder());
        if (!vessa)
            return nullptr;
        CVessaMessage reply(kGetMaster);
        reply.SetAddressRecord(Address(master));
        vessa->HandleReply(reply);
        if (memories != 0) {
            CVessaMessage count(kRecorderGetMemories);
            count.SetDataFromBytes(Little(memories));
            vessa->HandleReply(count);
        }
        // What it asks its controller on arrival is of no interest here,
        // and an unforced block waits for an empty queue.
        vessa->ClearRequests();
        return vessa;
    }

    // A new universe at the controller port ("address:letter"); its position.
    std::int32_t AddUniverse(const char* port)
    {
        CUniverse* universe = universes->Add(false);
        Connect(universe, port);
        return universes->IndexOf(universe);
    }
    void Connect(CUniverse* universe, const char* port)
    {
        CUniverseAddress address;
        address.Parse(port);
        universe->SetConnection(address, true);
    }

    // Every universe's levels for the turn, handed to the drivers by a tick.
    void PlayTurn(int turn)
    {
        for (std::uint32_t u = 0; u < universes->GetCount(); ++u)
            for (std::uint32_t slot = 0; slot < 512; ++slot)
                universes->GetUniverse(static_cast<std::int32_t>(u))
                    ->SetLevel(static_cast<std::int32_t>(slot), LevelOf(static_cast<std::int32_t>(u), slot, turn));
        engine->RunTick();
        for (CVessa* vessa : Listed())
            vessa->ClearRequests();
    }

    std::vector<CVessa*> Listed() const
    {
        std::vector<CVessa*> listed;
        for (std::uint32_t i = 0; i < manager->GetCount(); ++i)
            listed.push_back(manager->GetVessa(i));
        return listed;
    }

    // The recording's closing steps and its upload, one unforced flush at a
    // time, each driver's queue read and emptied after each (as if the
    // controller had answered). What every driver was sent, by address.
    std::map<std::uint32_t, std::vector<SQueued>> CloseAndUpload(std::uint32_t memory)
    {
        std::map<std::uint32_t, std::vector<SQueued>> sent;
        auto take = [&] {
            for (CVessa* vessa : Listed()) {
                std::vector<SQueued> queued = Take(*vessa);
                auto& into = sent[vessa->GetAddress().GetHostOrder()];
                into.insert(into.end(), queued.begin(), queued.end());
            }
        };
        manager->EndRecording();
        manager->SendRecordingHeader(memory, "Show", true, 25);
        take();
        for (int flush = 0; flush < 10000 && manager->GetPendingRecordingBytes() != 0; ++flush) {
            manager->FlushRecording();
            take();
        }
        // The flush that sends the last block also closes the transfer.
        return sent;
    }

    std::unique_ptr<enginetest::TestEngine> engine;
    CVessaManager* manager = nullptr;
    CUniverseManager* universes = nullptr;
};

std::vector<std::uint32_t> Commands(const std::vector<SQueued>& queued)
{
    std::vector<std::uint32_t> commands;
    for (const SQueued& q : queued)
        if (IsRecordingCommand(q.command))
            commands.push_back(q.command);
    return commands;
}

// The blocks of the memory, in the order sent, as one stream.
std::vector<std::uint8_t> Stream(const std::vector<SQueued>& queued, std::uint16_t memory)
{
    std::vector<std::uint8_t> stream;
    for (const SQueued& q : queued)
        if (q.command == kRecordingUploadBlock && q.index1 == memory)
            stream.insert(stream.end(), q.payload.begin(), q.payload.end());
    return stream;
}

class VessaRecordingFanOut : public testing::Test
{
protected:
    void SetUp() override
    {
        // The drivers' workers send to addresses nobody answers on.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
};

TEST_F(VessaRecordingFanOut, WithoutAMasteredControllerNothingIsRecorded)
{
    FanOutRig rig;
    CVessaRecordingSink* sink = CVessaRecordingSink::Of(*rig.engine);
    ASSERT_EQ(sink, rig.manager);
    const Frames frames(2, AllSlots());
    // None listed, then one that nobody masters and one mastered elsewhere.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            ASSERT_NE(rig.List("Tessor", "127.0.0.20", "0.0.0.0", 32), nullptr);
            ASSERT_NE(rig.List("Brendix2", "127.0.0.5", "127.0.0.99", 4), nullptr);
            rig.AddUniverse("127.0.0.20:A");
            rig.AddUniverse("127.0.0.5:A");
            rig.PlayTurn(1);
        }
        EXPECT_EQ(sink->GetRecordingMemoryCount(), 0u);
        sink->BeginRecording(0);
        EXPECT_TRUE(sink->AddRecordingFrame(frames));
        EXPECT_EQ(sink->GetPendingRecordingBytes(), 0u);
        sink->StoreCurrentAsCue(0);
        for (const auto& [address, queued] : rig.CloseAndUpload(0))
            EXPECT_TRUE(Commands(queued).empty()) << address;
    }
}

TEST_F(VessaRecordingFanOut, MemoryCountOverEveryMasteredControllerAndOnlyRecordersRecord)
{
    FanOutRig rig;
    CVessa* tessor = rig.List("Tessor", "127.0.0.20", "127.0.0.1", 32);
    ASSERT_NE(tessor, nullptr);
    EXPECT_EQ(rig.manager->GetRecordingMemoryCount(), 32u);
    // Mastered elsewhere: it limits nothing.
    ASSERT_NE(rig.List("Brendix2", "127.0.0.5", "127.0.0.99", 4), nullptr);
    EXPECT_EQ(rig.manager->GetRecordingMemoryCount(), 32u);
    // A mastered Pindle counts with the 16 memories every controller has
    // until it reports another number, but records nothing.
    CVessa* pindle = rig.List("Pindle", "127.0.0.7", "127.0.0.1");
    ASSERT_NE(pindle, nullptr);
    EXPECT_EQ(rig.manager->GetRecordingMemoryCount(), 16u);

    rig.AddUniverse("127.0.0.20:A");
    rig.AddUniverse("127.0.0.7:A");
    rig.PlayTurn(0);
    rig.manager->BeginRecording(5);
    EXPECT_TRUE(rig.manager->AddRecordingFrame(Frames(2, AllSlots())));
    EXPECT_GT(rig.manager->GetPendingRecordingBytes(), 0u);
    auto sent = rig.CloseAndUpload(5);
    EXPECT_EQ(Commands(sent[pindle->GetAddress().GetHostOrder()]), std::vector<std::uint32_t>{});
    EXPECT_EQ(Commands(sent[Address("127.0.0.5").GetHostOrder()]), std::vector<std::uint32_t>{});
    EXPECT_EQ(Commands(sent[tessor->GetAddress().GetHostOrder()]),
              (std::vector<std::uint32_t>{kRecordingUploadBegin, kRecordingSetLabel, kRecordingSetLoop,
                                          kRecordingSetSampleRate, kRecordingUploadBlock, kRecordingUploadEnd}));
    const auto& queued = sent[tessor->GetAddress().GetHostOrder()];
    for (const SQueued& q : queued) {
        if (IsRecordingCommand(q.command)) {
            EXPECT_EQ(q.index1, 5u) << q.command;
        }
    }
    EXPECT_EQ(rig.manager->GetPendingRecordingBytes(), 0u);
}

TEST_F(VessaRecordingFanOut, EachPortRecordsTheMaskOfItsOwnUniverse)
{
    FanOutRig rig;
    // The list runs .20 then .30, both mastered here.
    CVessa* first = rig.List("Tessor", "127.0.0.20", "127.0.0.1", 16);
    CVessa* second = rig.List("Brendix2", "127.0.0.30", "127.0.0.1", 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::int32_t u0 = rig.AddUniverse("127.0.0.20:C");
    const std::int32_t u1 = rig.AddUniverse("127.0.0.30:A");
    const std::int32_t u2 = rig.AddUniverse("127.0.0.20:A");
    const std::int32_t u3 = rig.AddUniverse("127.0.0.20:B");
    const std::int32_t u4 = rig.AddUniverse("127.0.0.30:B");
    const std::int32_t u5 = rig.AddUniverse("127.0.0.20:D");
    rig.PlayTurn(0);
    // The second controller's port B keeps the levels it was handed, but no
    // universe outputs there any more.
    rig.Connect(rig.universes->GetUniverse(u4), "127.0.0.99:A");

    // One record for each universe but the last, which lies outside the frame.
    Frames frames(5);
    frames[static_cast<std::size_t>(u0)] = Slots(0, 2);
    frames[static_cast<std::size_t>(u1)] = Slots(10, 10);
    frames[static_cast<std::size_t>(u2)] = Slots(100, 102);
    CVessaRecordingSink::MarkChannel(frames[static_cast<std::size_t>(u2)], 512);
    frames[static_cast<std::size_t>(u3)] = AllSlots();
    frames[static_cast<std::size_t>(u4)] = AllSlots();
    ASSERT_EQ(u5, 5);

    rig.manager->BeginRecording(2);
    ASSERT_TRUE(rig.manager->AddRecordingFrame(frames));
    // A second frame: only the masked channels that moved are recorded anew.
    rig.PlayTurn(1);
    ASSERT_TRUE(rig.manager->AddRecordingFrame(frames));
    auto sent = rig.CloseAndUpload(2);

    // Per controller: which universe feeds which port.
    struct Expected
    {
        CVessa* vessa;
        std::map<std::uint32_t, std::int32_t> ports;
    };
    const Expected expected[] = {{first, {{0, u2}, {1, u3}, {2, u0}}}, {second, {{0, u1}}}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(FormatIpAddress(e.vessa->GetAddress()));
        const std::vector<std::uint8_t> stream = Stream(sent[e.vessa->GetAddress().GetHostOrder()], 2);
        const auto decoded = recordingtest::DecodeWithPython(stream, kStorageChannels);
        ASSERT_EQ(decoded.size(), 2u);
        for (int turn = 0; turn < 2; ++turn) {
            std::vector<std::uint8_t> want(kStorageChannels, 0);
            for (const auto& [port, universe] : e.ports)
                for (std::uint32_t slot = 0; slot < 512; ++slot)
                    if (CVessaRecordingSink::IsMarked(frames[static_cast<std::size_t>(universe)],
                                                      static_cast<std::int32_t>(slot + 1)))
                        want[port * 512 + slot] = LevelOf(universe, slot, turn);
            EXPECT_EQ(decoded[static_cast<std::size_t>(turn)], want) << "frame " << turn;
        }
    }
}

TEST_F(VessaRecordingFanOut, ASecondBrendix1WithOneUniverseGetsAZeroMaskForItsSecondPort)
{
    FanOutRig rig;
    CVessa* first = rig.List("Brendix1", "127.0.0.10", "127.0.0.1");
    CVessa* second = rig.List("Sollen", "127.0.0.11", "127.0.0.1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetModel(), 0);
    ASSERT_EQ(second->GetModel(), 0);
    const std::int32_t a = rig.AddUniverse("127.0.0.10:A");
    const std::int32_t b = rig.AddUniverse("127.0.0.10:B");
    const std::int32_t c = rig.AddUniverse("127.0.0.11:A");
    const std::int32_t moved = rig.AddUniverse("127.0.0.11:B");
    rig.PlayTurn(0);
    // The second one's port B keeps its levels; no universe outputs there now.
    rig.Connect(rig.universes->GetUniverse(moved), "127.0.0.99:A");
    // Two Brendix1s: memories 0..15 whatever they report, 256 KiB each.
    EXPECT_EQ(rig.manager->GetRecordingMemoryCount(), 16u);

    Frames frames(4, AllSlots());
    frames[static_cast<std::size_t>(a)] = Slots(0, 40);
    frames[static_cast<std::size_t>(c)] = Slots(500, 511);
    rig.manager->BeginRecording(15);
    ASSERT_TRUE(rig.manager->AddRecordingFrame(frames));
    auto sent = rig.CloseAndUpload(15);
    EXPECT_EQ(Commands(sent[first->GetAddress().GetHostOrder()]),
              (std::vector<std::uint32_t>{kRecordingUploadBegin, kRecordingSetLabel, kRecordingSetLoop,
                                          kRecordingSetSampleRate, kRecordingUploadBlock, kRecordingUploadEnd}));

    struct Expected
    {
        CVessa* vessa;
        std::map<std::uint32_t, std::int32_t> ports;
    };
    const Expected expected[] = {{first, {{0, a}, {1, b}}}, {second, {{0, c}}}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(FormatIpAddress(e.vessa->GetAddress()));
        const auto decoded =
            recordingtest::DecodeWithPython(Stream(sent[e.vessa->GetAddress().GetHostOrder()], 15), kBrendixChannels);
        ASSERT_EQ(decoded.size(), 1u);
        std::vector<std::uint8_t> want(kBrendixChannels, 0);
        for (const auto& [port, universe] : e.ports)
            for (std::uint32_t slot = 0; slot < 512; ++slot)
                if (CVessaRecordingSink::IsMarked(frames[static_cast<std::size_t>(universe)],
                                                  static_cast<std::int32_t>(slot + 1)))
                    want[port * 512 + slot] = LevelOf(universe, slot);
        EXPECT_EQ(decoded[0], want);
    }
}

TEST_F(VessaRecordingFanOut, TheFirstControllerToOverflowKeepsTheFrameFromThoseAfterIt)
{
    FanOutRig rig;
    // 128 memories leave 192 KiB for one; 16 leave 1.5 MiB.
    CVessa* small = rig.List("Tessor", "127.0.0.20", "127.0.0.1", 128);
    CVessa* large = rig.List("Tessor", "127.0.0.30", "127.0.0.1", 16);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    for (const char* port : {"127.0.0.20:A", "127.0.0.20:B", "127.0.0.20:C", "127.0.0.20:D", "127.0.0.30:A"})
        rig.AddUniverse(port);
    const Frames frames(5, AllSlots());
    auto pending = [](CVessa* vessa) {
        return static_cast<CVessaStorage*>(vessa)->GetPendingRecordingBytes();
    };
    rig.manager->BeginRecording(0);
    int frame = 0;
    bool refused = false;
    for (; frame < 1000 && !refused; ++frame) {
        rig.PlayTurn(frame);
        const std::size_t largeBefore = pending(large);
        const std::size_t smallBefore = pending(small);
        refused = !rig.manager->AddRecordingFrame(frames);
        EXPECT_GT(pending(small), smallBefore);
        if (refused) {
            EXPECT_GT(pending(small), 196608u);
            EXPECT_LE(smallBefore, 196608u);
            EXPECT_EQ(pending(large), largeBefore) << "the frame went on past the full controller";
        } else {
            EXPECT_GT(pending(large), largeBefore);
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_GT(frame, 10);
    EXPECT_EQ(rig.manager->GetPendingRecordingBytes(), pending(small));
}

// The console cue a Brendix1 was sent: the memory of its eight sections
// (-1 without any) and their levels in order.
std::pair<std::int32_t, std::vector<std::uint8_t>> ConsoleCue(const std::vector<SQueued>& queued)
{
    std::int32_t memory = -1;
    std::vector<std::uint8_t> levels;
    std::uint16_t section = 0;
    for (const SQueued& q : queued) {
        if (q.command != kCueSetSection)
            continue;
        if (q.index2 != section++ || q.payload.size() != 128 || (memory >= 0 && memory != q.index1))
            return {-2, {}};
        memory = q.index1;
        levels.insert(levels.end(), q.payload.begin(), q.payload.end());
    }
    return {section == 0 || section == 8 ? memory : -2, levels};
}

TEST_F(VessaRecordingFanOut, StoreCurrentAsCueOnlyIntoMemoriesEachControllerHas)
{
    FanOutRig rig;
    CVessa* brendix = rig.List("Brendix1", "127.0.0.10", "127.0.0.1");
    CVessa* four = rig.List("Tessor", "127.0.0.20", "127.0.0.1", 4);
    CVessa* sixteen = rig.List("Brendix2", "127.0.0.30", "127.0.0.1", 16);
    CVessa* elsewhere = rig.List("Tessor", "127.0.0.40", "127.0.0.99", 16);
    CVessa* brendixElsewhere = rig.List("Brendix1", "127.0.0.41", "127.0.0.99");
    ASSERT_TRUE(brendix && four && sixteen && elsewhere && brendixElsewhere);
    rig.AddUniverse("127.0.0.20:A");
    rig.AddUniverse("127.0.0.30:B");
    rig.AddUniverse("127.0.0.40:A");
    rig.AddUniverse("127.0.0.10:B");
    rig.AddUniverse("127.0.0.41:A");
    rig.PlayTurn(0);

    struct Row
    {
        std::int32_t memory;
        std::vector<CVessa*> stored;
    };
    const Row rows[] = {
        {3, {brendix, four, sixteen}},
        {4, {brendix, sixteen}}, // the Tessor's own count
        {15, {brendix, sixteen}},
        {16, {brendix}},
        {-1, {}}, // the operator's cue 0
        {-65536, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.memory);
        rig.manager->StoreCurrentAsCue(row.memory);
        for (CVessa* vessa : {brendix, four, sixteen, elsewhere, brendixElsewhere}) {
            SCOPED_TRACE(FormatIpAddress(vessa->GetAddress()));
            const bool stores = std::find(row.stored.begin(), row.stored.end(), vessa) != row.stored.end();
            const std::vector<SQueued> queued = Take(*vessa);
            if (vessa->GetModel() == 0) {
                const auto [memory, levels] = ConsoleCue(queued);
                EXPECT_EQ(memory, stores ? row.memory : -1);
                if (stores) {
                    // Its output: nothing on port A, the fourth universe on port B.
                    ASSERT_EQ(levels.size(), kBrendixChannels);
                    for (std::uint32_t slot : {0u, 255u, 511u}) {
                        EXPECT_EQ(levels[slot], 0);
                        EXPECT_EQ(levels[512 + slot], LevelOf(3, slot));
                    }
                }
                continue;
            }
            if (!stores) {
                EXPECT_TRUE(Commands(queued).empty());
                continue;
            }
            // The header and the first block go at once.
            ASSERT_GE(Commands(queued).size(), 5u);
            EXPECT_EQ(queued.front().command, kRecordingUploadBegin);
            EXPECT_EQ(queued.front().index1, static_cast<std::uint16_t>(row.memory));
            const auto label = std::find_if(queued.begin(), queued.end(),
                                            [](const SQueued& q) { return q.command == kRecordingSetLabel; });
            ASSERT_NE(label, queued.end());
            EXPECT_EQ(label->payload, TextBytes("Cue " + std::to_string(row.memory + 1)));
            const auto decoded = recordingtest::DecodeWithPython(
                Stream(queued, static_cast<std::uint16_t>(row.memory)), kStorageChannels);
            ASSERT_EQ(decoded.size(), 1u);
            const std::uint32_t port = vessa == four ? 0 : 1;
            const std::int32_t universe = vessa == four ? 0 : 1;
            for (std::uint32_t slot : {0u, 255u, 511u})
                EXPECT_EQ(decoded[0][port * 512 + slot], LevelOf(universe, slot));
        }
    }
}

TEST_F(VessaRecordingFanOut, TheCommandLineDumpsTheTypedCueLessOne)
{
    FanOutRig rig(true);
    CVessa* tessor = rig.List("Tessor", "127.0.0.20", "127.0.0.1", 16);
    CVessa* brendix = rig.List("Brendix1", "127.0.0.10", "127.0.0.1");
    ASSERT_NE(tessor, nullptr);
    ASSERT_NE(brendix, nullptr);
    rig.AddUniverse("127.0.0.20:A");
    rig.AddUniverse("127.0.0.10:A");
    rig.PlayTurn(0);
    struct Row
    {
        const char* line;
        std::vector<std::uint16_t> memories;
    };
    const Row rows[] = {{"dump 3", {2}}, {"dump 0", {}}, {"dump 16", {15}}, {"dump 17", {16}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CMacroBatch batch;
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString(row.line));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        rig.engine->Post(batch);
        rig.engine->RunTick();
        // The Brendix1 stores a console cue, the Tessor only into a memory it has.
        const std::int32_t cue = row.memories.empty() ? -1 : row.memories.front();
        EXPECT_EQ(ConsoleCue(Take(*brendix)).first, cue);
        std::vector<std::uint16_t> memories;
        for (const SQueued& q : Take(*tessor))
            if (q.command == kRecordingUploadBegin)
                memories.push_back(q.index1);
        EXPECT_EQ(memories, cue < 16 ? row.memories : std::vector<std::uint16_t>{});
    }
}

} // namespace
