// A Tessor driver against a simulated Tessor in a private network: the
// clock drift measured on the simulator's clocks and written back, the port
// letters, and live recordings that land in the simulator's memories and
// decode (tests/support/controllers/recording_stream.py) to the frames played.
#include "engine/controllers/Tessor.h"

#include "engine/controllers/RecordingStream.h"

#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/RecordingDecoder.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr float kTick = 0.025f;
using Bytes = std::vector<std::uint8_t>;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A Tessor whose output the test plays as the universes would.
class CPlayedTessor : public CTessor
{
public:
    explicit CPlayedTessor(CVessaOwner* owner)
        : CTessor(owner, Address("127.0.0.20:16946"))
    {
    }
    // Overwrites the driver's output from its first channel on. The output must not be longer than
    // m_dmxOutput, and channels past the end of a shorter one keep their old values.
    void Play(const Bytes& output) { std::copy(output.begin(), output.end(), m_dmxOutput.begin()); }
};

// The frames recording_stream.py rebuilds from a stream of 2,048 channels.
std::vector<Bytes> Decode(const Bytes& stream)
{
    // 2,048 channels are four universes of 512, the size of the outputs the tests play.
    return recordingtest::DecodeWithPython(stream, 2048);
}

class VessaStorageWire : public testing::Test
{
protected:
    void SetUp() override
    {
        // Entered before the simulator starts and the driver is built, so that both come up inside
        // the private network. Where there is none the test is skipped, not failed.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The one simulated controller, which is why the tests address its storage and clocks with
        // index 0.
        m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.20"));
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        // Built once the simulator runs, so that the driver's first requests already find it
        // answering.
        m_tessor = std::make_unique<CPlayedTessor>(&m_owner);
        // The identity answered: the firmware version is known.
        ASSERT_TRUE(Run([&] { return m_tessor->GetVersionFirmware().GetMinor() == 25; }));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so m_tessor may still be
        // null here, which reset() accepts. The driver goes before the simulator it talks to.
        m_tessor.reset();
        m_simulator.Stop();
    }

    // Ticks the driver at about its pace until done or the time is up; each
    // tick also gives the recording its next block.
    bool Run(const std::function<bool()>& done, int seconds = 5)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // The owner's clock moves first, so that the driver sees the time of this very tick. A
            // pass adds 25 ms of driver time but sleeps 3 ms, so five real seconds allow at most
            // about 1,666 passes, or 41 s of driver time.
            m_owner.Advance(kTick);
            m_tessor->Tick(kTick);
            if (m_tessor->GetPendingRecordingBytes() != 0)
                m_tessor->FlushRecording(false);
            // Asked after the tick, so even a condition that already holds costs one tick.
            if (done())
                return true;
            // The replies come over real sockets and need real time to arrive, whatever the manual
            // clock says.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // Running out of time is no failure by itself: callers that need the condition assert the
        // result, and one test discards it just to let time pass.
        return false;
    }
    void Macro(std::int32_t command)
    {
        CMacro macro(EObjectType::Vessa, command);
        m_tessor->HandleMacro(macro);
    }
    // True when the driver has no request left. The tests join it to a value seen in the simulator
    // or the driver, so that the next step starts from an empty queue.
    bool Idle() { return m_tessor->GetRequestCount() == 0; }

    // The driver gets a pointer to this owner; declared first, the owner also outlives it.
    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
    std::unique_ptr<CPlayedTessor> m_tessor;
};

TEST_F(VessaStorageWire, DriftMeasuredOnTheControllersClocksAndWrittenBack)
{
    struct SCase
    {
        const char* name;
        // Seconds of the day at the first and the second measurement. In the midnight case both
        // clocks start at 82,800 and come round to 6,401 and 6,400, so the elapsed 10,001 and
        // 10,000 only come out if the day of 86,400 s is added back.
        std::uint32_t controller1, reference1, controller2, reference2;
    };
    // 10,000 s of reference against 10,001 s of controller time; the same
    // with both clocks passing midnight.
    const SCase cases[] = {
        {"plain", 3600, 3600, 3600 + 10001, 3600 + 10000},
        {"across midnight", 82800, 82800, 82800 + 10001 - 86400, 82800 + 10000 - 86400},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each measurement starts from a controller without calibration.
        CVessaMessage uncalibrated(20);
        // The simulator keeps the calibration from one case to the next. Without this reset the
        // second case would find the first one's value, and the wait after ccApplyDrift would end
        // before anything was written.
        uncalibrated.SetUnsigned32(0);
        m_tessor->QueueRequest(uncalibrated);
        ASSERT_TRUE(Run([&] { return m_simulator.GetStorage(0).calibration == 0 && Idle(); }));
        m_simulator.SetClocks(0, c.controller1, c.reference1);
        Macro(ECommand::ccMeasureClock);
        // The first measurement leaves the driver in kCalibration, waiting for the second one; the
        // clocks may be moved on only when its requests are done.
        ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kCalibration && Idle(); }));
        m_simulator.SetClocks(0, c.controller2, c.reference2);
        Macro(ECommand::ccMeasureClock);
        ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
        // The difference is taken against the reference: (10,000 - 10,001) / 10,000 = -0.0001,
        // negative for a controller that runs fast. Dividing by 10,001 instead would be off by
        // about 1e-8 and fail the tolerance.
        EXPECT_NEAR(m_tessor->GetDrift(), -0.0001, 1e-12);

        Macro(ECommand::ccApplyDrift);
        // A drift of one second in 10,000 goes out as the count 9,999 together with the bit
        // 0x20000; the same word read back with command 19 gives -1/10,000 again.
        ASSERT_TRUE(Run([&] { return m_simulator.GetStorage(0).calibration == (0x20000u | 9999u); }));
        // Read back from the controller.
        m_tessor->QueueRequest(CVessaMessage(19));
        ASSERT_TRUE(Run([&] { return m_tessor->GetCalibration() != 0.0; }));
        EXPECT_DOUBLE_EQ(m_tessor->GetCalibration(), -1.0 / 10000.0);

    }
}

TEST_F(VessaStorageWire, PortLettersFromTheController)
{
    m_simulator.SetDmxPorts(0, "IOIO");
    // Drops what the ticks in SetUp already notified, so that the count covers only what is heard
    // after the letters were changed.
    m_owner.m_notified.clear();
    ASSERT_TRUE(Run([&] {
        const std::vector<std::uint32_t> numbers = m_owner.Notifications();
        return std::count(numbers.begin(), numbers.end(), NOTIFY_DMX_PORTS) == 1;
    }));
    // Polled again every second: the same letters notify nothing more.
    Run([] { return false; }, 2);
    const std::vector<std::uint32_t> numbers = m_owner.Notifications();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), NOTIFY_DMX_PORTS), 1);
    CMacro ask(EObjectType::Vessa, ECommand::ccGetDmxInputPorts);
    m_owner.m_batches.clear();
    m_tessor->HandleMacro(ask);
    ASSERT_EQ(m_owner.m_batches.size(), 1u);
    EXPECT_EQ(m_owner.m_batches[0].Get(0).PeekValue().GetString(), "AC");
}

TEST_F(VessaStorageWire, LiveRecordingLandsInTheMemory)
{
    // A fixed seed, so that a failing frame comes out the same on the next run.
    std::mt19937 random(931);
    CRecordingEncoder::CChannelMask all;
    // Every channel bit is set, so all channels of the four universes are recorded and the decoded
    // frames can be compared whole.
    all.fill(~std::uint64_t{0});
    const CRecordingEncoder::CChannelMask masks[4] = {all, all, all, all};
    Bytes output(2048, 0);
    std::vector<Bytes> played;
    m_tessor->BeginRecording(3);
    for (int frame = 0; frame < 40; ++frame) {
        const int changes = static_cast<int>(random() % 300);
        for (int c = 0; c < changes; ++c) {
            // 0xD0 and 0xE0 also close a frame and the stream, as the upload test below builds
            // them. About a quarter of the changes use these values, to show that channel data is
            // not taken for control bytes.
            const std::uint8_t special[] = {0xC0, 0xD0, 0xE0, 0};
            output[random() % output.size()] =
                random() % 4 == 0 ? special[random() % 4] : static_cast<std::uint8_t>(random());
        }
        m_tessor->Play(output);
        m_tessor->AddRecordingFrame(masks);
        played.push_back(output);
    }
    m_tessor->EndRecording();
    // Read after EndRecording, so that the end of the stream is counted, and before Run, whose
    // ticks send the pending bytes away.
    const std::size_t bytes = m_tessor->GetPendingRecordingBytes();
    // Rounded up to whole blocks: 2,048 bytes make two, 2,049 make three.
    const std::size_t blocks = (bytes + 1023) / 1024;
    // With three blocks or more there is one that is neither the first nor the last.
    ASSERT_GT(blocks, 2u);
    m_tessor->SendRecordingHeader(3, "Live", false, 40);
    ASSERT_TRUE(Run([&] { return m_tessor->GetPendingRecordingBytes() == 0 && Idle(); }, 10));

    const simstorage::SMemory memory = m_simulator.GetStorage(0).memories[3];
    // Four commands for the header, one 177 for each block, and a closing 162; the order counts as
    // well.
    std::vector<std::uint16_t> expected = {160, 148, 155, 153};
    expected.insert(expected.end(), blocks, 177);
    expected.push_back(162);
    EXPECT_EQ(memory.commands, expected);
    EXPECT_EQ(memory.version, (Bytes{1, 25}));
    EXPECT_TRUE(memory.fast);
    EXPECT_EQ(memory.label, "Live");
    EXPECT_EQ(memory.loop, 0u);
    EXPECT_EQ(memory.sampleRate, 40u);
    EXPECT_TRUE(memory.ended);
    // Blocks are numbered from 0.
    EXPECT_EQ(memory.lastBlock, blocks - 1);
    EXPECT_EQ(memory.frames, 40u);
    ASSERT_EQ(memory.data.size(), blocks * 1024);
    EXPECT_TRUE(std::all_of(memory.data.begin() + static_cast<std::ptrdiff_t>(bytes), memory.data.end(),
                            [](std::uint8_t b) { return b == 0xFF; }))
        << "the last block is filled up with 0xFF";
    // The fill bytes go to the decoder too, so it has to stop at the end of the stream and make no
    // frames of them.
    const std::vector<Bytes> decoded = Decode(memory.data);
    ASSERT_EQ(decoded.size(), played.size());
    for (std::size_t f = 0; f < played.size(); ++f)
        EXPECT_EQ(decoded[f], played[f]) << "frame " << f;
}

TEST_F(VessaStorageWire, StoreCurrentAsCue)
{
    Bytes output(2048, 0);
    // Every third channel gets seven times its index, cut to a byte: channel 39 gets 273 - 256 =
    // 17. The channels between stay 0.
    for (std::size_t i = 0; i < output.size(); i += 3)
        output[i] = static_cast<std::uint8_t>(i * 7);
    m_tessor->Play(output);
    m_tessor->StoreCurrentAsCue(5);
    ASSERT_TRUE(Run([&] { return m_tessor->GetPendingRecordingBytes() == 0 && Idle(); }, 10));
    const simstorage::SMemory memory = m_simulator.GetStorage(0).memories[5];
    // The label counts from one, the memory index from zero: memory 5 is Cue 6.
    EXPECT_EQ(memory.label, "Cue 6");
    // The cue is a recording of one single frame that loops.
    EXPECT_EQ(memory.loop, 1u);
    EXPECT_EQ(memory.sampleRate, 40u);
    EXPECT_TRUE(memory.ended);
    EXPECT_EQ(memory.frames, 1u);
    const std::vector<Bytes> decoded = Decode(memory.data);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0], output);
}

// The stored recordings of a configuration as the simulated memory takes
// them: fast in blocks of 1,024, slow in blocks of 128, and an empty stream
// erasing the memory.
TEST_F(VessaStorageWire, UploadsFastSlowAndErase)
{
    // 374 frames of one channel (4 bytes each) and the end: 1,497 bytes.
    Bytes stream;
    for (int frame = 0; frame < 374; ++frame) {
        // The two middle bytes stay below 100, clear of the control bytes. Their pair repeats only
        // after 900 frames, so no two of the 374 are alike.
        stream.insert(stream.end(), {0x10, static_cast<std::uint8_t>(frame % 100), static_cast<std::uint8_t>(frame % 90 + 1)});
        stream.push_back(0xD0);
    }
    stream.push_back(0xE0);
    const auto size = static_cast<std::uint32_t>(stream.size());
    // Checks the hand-made stream first, so that a mistake in it is not blamed on the upload.
    ASSERT_TRUE(IsValidRecordingStream(stream, size, 374));
    std::vector<CVessaMessage> messages;
    AppendRecordingUpload(messages, 1, stream, size, 374, 40, CVersionNumber(1, 25, 0), true);
    AppendRecordingUpload(messages, 2, stream, size, 374, 25, CVersionNumber(1, 25, 0), false);
    AppendRecordingUpload(messages, 4, Bytes{}, 0, 0, 40, CVersionNumber(1, 25, 0), true);
    m_tessor->QueueRequests(messages);
    ASSERT_TRUE(Run([&] { return Idle(); }, 10));
    // Kept in a local, as the references below point into it.
    const simstorage::SStorage storage = m_simulator.GetStorage(0);

    const simstorage::SMemory& fast = storage.memories.at(1);
    EXPECT_TRUE(fast.fast);
    EXPECT_EQ(fast.commands, (std::vector<std::uint16_t>{160, 153, 177, 177, 162}));
    // Two blocks of 1,024 for 1,497 bytes. Asserted, because the comparisons below read that far;
    // the last 551 bytes are fill.
    ASSERT_EQ(fast.data.size(), 2048u);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), fast.data.begin()));
    EXPECT_TRUE(std::all_of(fast.data.begin() + size, fast.data.end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(fast.frames, 374u);
    EXPECT_EQ(fast.sampleRate, 40u);

    const simstorage::SMemory& slow = storage.memories.at(2);
    EXPECT_FALSE(slow.fast);
    // 11 blocks of 128 hold 1,408 bytes, and the remaining 89 need a twelfth.
    EXPECT_EQ(slow.blocks, 12u);
    // The slow upload leaves no fill behind: the memory holds the 1,497 bytes and not the 1,536 of
    // twelve full blocks.
    EXPECT_EQ(slow.data, stream);
    EXPECT_EQ(slow.frames, 374u);
    EXPECT_EQ(slow.sampleRate, 25u);
    EXPECT_EQ(Decode(slow.data).size(), 374u);

    EXPECT_EQ(storage.memories.at(4).erased, 1u);
    EXPECT_TRUE(storage.memories.at(4).data.empty());
}

} // namespace
