// The live recording's encoder: each frame's changes as records of the
// recording stream, byte for byte, and random frames that a python3 decoder
// written from the stream format alone rebuilds.
#include "engine/controllers/RecordingEncoder.h"

#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"
#include "engine/controllers/RecordingDecoder.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Mask = CRecordingEncoder::CChannelMask;

// One bit for each slot: slot s is bit s % 64 of word s / 64, so slot 70 is bit 6 of word 1.
Mask AllSlots()
{
    Mask mask;
    mask.fill(~std::uint64_t{0});
    return mask;
}

// An encoder of two or four ports recording into memory 0, with every slot
// of every port taken unless a test clears some.
class Recorder
{
public:
    // The encoder gets bare pointers in Frame, so output and masks must match its port count: 512
    // bytes and one mask for each port.
    explicit Recorder(std::size_t ports) : encoder(ports), output(ports * 512, 0), masks(ports, AllSlots())
    {
        encoder.BeginRecording(0, 16);
    }
    // The bytes one frame of the current output adds.
    Bytes Frame()
    {
        // The encoder compares the output with the values it recorded before, so a test changes
        // only what it wants to see and leaves the rest standing.
        encoder.AddRecordingFrame(masks.data(), output.data());
        return Take();
    }
    Bytes Take()
    {
        // Asking for the pending size first takes the whole queue, so the next frame's bytes come
        // back alone.
        Bytes bytes(encoder.GetPendingRecordingBytes());
        encoder.TakeRecordingBytes(bytes.data(), bytes.size());
        return bytes;
    }

    CRecordingEncoder encoder;
    Bytes output;
    std::vector<Mask> masks;
};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Values past 255 wrap to 0; the tests here stay below that, as Counting(33, 8) gives 33 to 40.
Bytes Counting(std::uint8_t first, std::size_t count)
{
    Bytes values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<std::uint8_t>(first + i);
    return values;
}

} // namespace

// A record's first byte has its kind in the high nibble: 0x10 one value, 0x20 one zero, 0x30 a run
// of values, 0x40 a run of zeros, 0xD0 the end of a frame. The low nibble and the next byte form
// the channel, so 0x41 0xFE is 1 * 256 + 254 = 510.
TEST(RecordingEncoder, EachChangeBecomesItsRecord)
{
    Recorder two(2);
    two.output[5] = 255;
    EXPECT_EQ(two.Frame(), (Bytes{0x10, 0x05, 0xFF, 0xD0}));
    EXPECT_EQ(two.Frame(), (Bytes{0xD0})) << "nothing changed: a lone frame marker";
    two.output[5] = 0;
    // A channel going to zero has a kind of its own, so no value byte follows the channel.
    EXPECT_EQ(two.Frame(), (Bytes{0x20, 0x05, 0xD0}));
    two.output[0xC0] = 0xD0;
    two.output[0xC1] = 1;
    // 0xC0 is the escape: it stands before channel byte 0xC0 and before value 0xD0, which would
    // otherwise read as an escape and a frame marker. The count 2 is of values, not of the bytes
    // they take.
    EXPECT_EQ(two.Frame(), (Bytes{0x30, 0xC0, 0xC0, 0x02, 0xC0, 0xD0, 0x01, 0xD0}));
    two.output[0xC1] = 0xE0;
    EXPECT_EQ(two.Frame(), (Bytes{0x10, 0xC1, 0xC0, 0xE0, 0xD0})) << "a single value escaped";

    // Forty changed channels: a run of 32 and one of 8; thirty-three: a run and a single channel.
    Recorder forty(2);
    // Starting at 1 keeps zeros out, since a zero would need another kind of record and break the
    // run.
    for (std::size_t i = 0; i < 40; ++i)
        forty.output[i] = static_cast<std::uint8_t>(1 + i);
    EXPECT_EQ(forty.Frame(), Concat({{0x30, 0x00, 0x20}, Counting(1, 32), {0x30, 0x20, 0x08}, Counting(33, 8), {0xD0}}));
    Recorder thirtyThree(2);
    for (std::size_t i = 0; i < 33; ++i)
        thirtyThree.output[i] = static_cast<std::uint8_t>(1 + i);
    // The channel left over after the run of 32 is 0x20 with value 33, and being alone it takes
    // the shorter 0x10 record without a count.
    EXPECT_EQ(thirtyThree.Frame(), Concat({{0x30, 0x00, 0x20}, Counting(1, 32), {0x10, 0x20, 33, 0xD0}}));

    // Channels 510 and 511 of port 0 back to zero; a run across two ports.
    Recorder ports(2);
    // This frame only sets the two channels so that the next one can clear them; its bytes are not
    // compared.
    ports.output[510] = ports.output[511] = 9;
    ports.Frame();
    ports.output[510] = ports.output[511] = 0;
    EXPECT_EQ(ports.Frame(), (Bytes{0x41, 0xFE, 0x02, 0xD0}));
    // 511 is the last slot of port 0 and 512 the first of port 1. Channels are numbered straight
    // through, so they share one run from 0x31 0xFF, which is 256 + 255.
    ports.output[511] = 3;
    ports.output[512] = 4;
    EXPECT_EQ(ports.Frame(), (Bytes{0x31, 0xFF, 0x02, 0x03, 0x04, 0xD0}));
    ports.output[1023] = 7;
    EXPECT_EQ(ports.Frame(), (Bytes{0x13, 0xFF, 0x07, 0xD0})) << "the last channel alone";
    // Taking the bytes after each frame does not reset the count.
    EXPECT_EQ(ports.encoder.GetFrameCount(), 4u);
}

TEST(RecordingEncoder, EachPortByItsOwnMask)
{
    Recorder four(4);
    for (std::size_t port = 0; port < 4; ++port)
        four.output[port * 512 + 3] = static_cast<std::uint8_t>(10 + port);
    // Port 2 now has changes in slots 3 and 4, of which its mask below lets only slot 4 through.
    four.output[2 * 512 + 4] = 20;
    four.masks[1].fill(0);
    four.masks[2].fill(0);
    four.masks[2][0] = std::uint64_t{1} << 4;  // slot 4 of port 2 alone
    four.masks[3][0] = ~(std::uint64_t{1} << 4);
    // Port 1's value 11 and port 2's value 12 are missing. 0x14 0x04 is channel 1028, port 2 slot
    // 4, and 0x16 0x03 is channel 1539, port 3 slot 3.
    EXPECT_EQ(four.Frame(), (Bytes{0x10, 0x03, 10, 0x14, 0x04, 20, 0x16, 0x03, 13, 0xD0}));
    // Masked out, a change is not recorded: it shows once the mask takes it.
    four.masks[1] = AllSlots();
    EXPECT_EQ(four.Frame(), (Bytes{0x12, 0x03, 11, 0xD0}));
    // A run stops at the first channel its port's mask leaves out.
    four.output[3 * 512 + 3] = 1;
    // Slot 4 changes too but is masked out, so its neighbours 3 and 5 become two single records
    // instead of a run of three.
    four.output[3 * 512 + 4] = 2;
    four.output[3 * 512 + 5] = 3;
    EXPECT_EQ(four.Frame(), (Bytes{0x16, 0x03, 1, 0x16, 0x05, 3, 0xD0}));
}

// The second argument of BeginRecording and the argument of EndRecording are memory counts, so
// valid memories run from 0 to the count less one.
TEST(RecordingEncoder, MemoriesOutsideTheCountAreIgnored)
{
    CRecordingEncoder encoder(2);
    const std::vector<Mask> masks(2, AllSlots());
    const Bytes output(1024, 0);
    encoder.BeginRecording(16, 16);
    EXPECT_EQ(encoder.GetMemory(), -1);
    encoder.EndRecording(16);
    EXPECT_EQ(encoder.GetPendingRecordingBytes(), 0u) << "no memory begun: no end byte";
    encoder.BeginRecording(2, 16);
    encoder.AddRecordingFrame(masks.data(), output.data());
    // A refused begin leaves the running recording as it was: the frame from before stays queued
    // and the next one joins it.
    encoder.BeginRecording(-1, 16);
    encoder.AddRecordingFrame(masks.data(), output.data());
    EXPECT_EQ(encoder.GetMemory(), 2) << "frames still go to the memory begun last";
    encoder.EndRecording(2);
    EXPECT_EQ(encoder.GetPendingRecordingBytes(), 2u) << "memory 2 is beyond a count of 2";
    // A count of 3 takes in memory 2, so now the end byte joins the two frame markers. It does not
    // count as a frame.
    encoder.EndRecording(3);
    EXPECT_EQ(encoder.GetPendingRecordingBytes(), 3u);
    EXPECT_EQ(encoder.GetFrameCount(), 2u);
    // A new recording drops what was still queued.
    encoder.BeginRecording(1, 16);
    EXPECT_EQ(encoder.GetPendingRecordingBytes(), 0u);
    EXPECT_EQ(encoder.GetFrameCount(), 0u);
}

TEST(RecordingEncoder, TheHeaderThenBlocksOf1024AndTheEnd)
{
    CRecordingEncoder encoder(4);
    const std::vector<Mask> masks(4, AllSlots());
    const Bytes output(2048, 0);
    encoder.BeginRecording(5, 8);
    std::vector<CVessaMessage> requests;
    encoder.SendRecordingHeader(5, "Cue 6", true, 40, CVersionNumber(1, 25, 3), requests);
    ASSERT_EQ(requests.size(), 4u);
    // The payloads below belong to these commands in order. The version gives only its first two
    // numbers, and the flag and the 40 travel as four bytes, lowest first.
    const std::uint32_t commands[] = {160, 148, 155, 153};
    const Bytes payloads[] = {{1, 25}, {'C', 'u', 'e', ' ', '6'}, {1, 0, 0, 0}, {40, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].GetCommand(), commands[i]);
        EXPECT_EQ(requests[i].GetIndex1(), 5);
        EXPECT_EQ(requests[i].GetIndex2(), 0);
        EXPECT_EQ(requests[i].GetIndex3(), i == 0 ? 1 : 0);
        EXPECT_EQ(Bytes(requests[i].GetData(), requests[i].GetData() + requests[i].GetLength()), payloads[i]);
    }

    // 2,999 frames without a change and the end byte: 3,000 bytes, three blocks.
    for (int frame = 0; frame < 2999; ++frame)
        encoder.AddRecordingFrame(masks.data(), output.data());
    encoder.EndRecording(8);
    ASSERT_EQ(encoder.GetPendingRecordingBytes(), 3000u);
    requests.clear();
    // The first flag forces a block out, the second says that other requests are waiting. A call
    // sends at most one block, and the call that sends the last one adds the closing 162.
    encoder.FlushRecording(false, true, requests);
    EXPECT_TRUE(requests.empty()) << "unforced, a block waits for the driver's requests";
    encoder.FlushRecording(false, false, requests);
    encoder.FlushRecording(true, true, requests);
    ASSERT_EQ(requests.size(), 2u);
    encoder.FlushRecording(false, false, requests);
    ASSERT_EQ(requests.size(), 4u);
    encoder.FlushRecording(true, false, requests);
    EXPECT_EQ(requests.size(), 4u) << "nothing left to send";
    for (std::uint16_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CVessaMessage& block = requests[k];
        EXPECT_EQ(block.GetCommand(), 177u);
        EXPECT_EQ(block.GetIndex1(), 5);
        EXPECT_EQ(block.GetIndex2(), k);
        EXPECT_EQ(block.GetIndex3(), 0);
        // The length is in units of 512 bytes, so 2 stands for the 1,024 bytes read below.
        EXPECT_EQ(block.GetLength(), 2);
        const Bytes bytes(block.GetData(), block.GetData() + 1024);
        // The last block holds 3000 - 2048 = 952 stream bytes: 951 frame markers and the end byte,
        // then 72 of 0xFF.
        const std::size_t stream = k < 2 ? 1024 : 3000 - 2048;
        EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + stream, 0xD0), k < 2 ? 1024 : 951);
        EXPECT_EQ(std::count(bytes.begin() + stream, bytes.end(), 0xFF), static_cast<std::ptrdiff_t>(1024 - stream));
    }
    EXPECT_EQ(requests[2].GetData()[951], 0xE0);
    EXPECT_EQ(requests[3].GetCommand(), 162u);
    EXPECT_EQ(requests[3].GetIndex2(), 2) << "the number of the last block";
    EXPECT_EQ(requests[3].GetUnsigned32(), 2999u);

    // A hundred bytes: one block of 100 and 924 of 0xFF, then the end at block 0.
    encoder.BeginRecording(0, 8);
    for (int frame = 0; frame < 99; ++frame)
        encoder.AddRecordingFrame(masks.data(), output.data());
    encoder.EndRecording(8);
    requests.clear();
    // The header's messages are cleared away again, so that requests holds just the block and its
    // end. The blocks count from 0 anew for this recording.
    encoder.SendRecordingHeader(0, "Cue 1", false, 40, CVersionNumber(1, 25, 0), requests);
    requests.clear();
    encoder.FlushRecording(false, false, requests);
    ASSERT_EQ(requests.size(), 2u);
    Bytes expected(100, 0xD0);
    expected.back() = 0xE0;
    expected.resize(1024, 0xFF);
    EXPECT_EQ(Bytes(requests[0].GetData(), requests[0].GetData() + 1024), expected);
    EXPECT_EQ(requests[0].ToBytes().size(), 9u + 1024u);
    EXPECT_EQ(requests[1].GetIndex2(), 0);
    EXPECT_EQ(requests[1].GetUnsigned32(), 99u);
}

// Random frames (runs, zeros, escaped values, masked slots) encoded, checked
// and rebuilt by tests/support/controllers/recording_stream.py.
TEST(RecordingEncoder, RandomFramesComeBackFromThePythonDecoder)
{
    // The fixed seed brings a failing frame back on the next run of the same build.
    std::mt19937 random(20261216);
    for (std::size_t ports : {2u, 4u}) {
        SCOPED_TRACE(ports);
        Recorder recorder(ports);
        const std::size_t channels = ports * 512;
        // The frames as the controller would play them: masked slots keep
        // the value last recorded.
        std::vector<Bytes> played;
        // Starts at zero like the encoder's own idea of the channels, so the first frame agrees on
        // what has changed.
        Bytes recorded(channels, 0);
        for (int frame = 0; frame < 60; ++frame) {
            // Every fifth frame, from frame 4 on, gets random masks; the others take every slot.
            // The generator gives 32 bits a call, so two calls fill a word.
            for (Mask& mask : recorder.masks)
                for (std::uint64_t& word : mask)
                    word = frame % 5 == 4 ? (std::uint64_t{random()} << 32 | random()) : ~std::uint64_t{0};
            const int changes = static_cast<int>(random() % 400);
            for (int c = 0; c < changes; ++c) {
                const std::size_t start = random() % channels;
                // Lengths of up to 50 go past the 32 values a run can hold, so the encoder has to
                // split some.
                const std::size_t length = 1 + random() % 50;
                const int kind = static_cast<int>(random() % 4);
                for (std::size_t i = start; i < std::min(channels, start + length); ++i) {
                    const std::uint8_t special[] = {0xC0, 0xD0, 0xE0, 0};
                    // A quarter of the stretches are zeros, a quarter mix zeros with the bytes
                    // that need an escape, and the rest are random.
                    recorder.output[i] = kind == 0   ? 0
                                         : kind == 1 ? special[random() % 4]
                                                     : static_cast<std::uint8_t>(random());
                }
            }
            recorder.encoder.AddRecordingFrame(recorder.masks.data(), recorder.output.data());
            // Channel 515, for one, is bit 3 of word 0 in port 1's mask. A masked change stays out
            // of recorded until a later frame's mask takes the slot.
            for (std::size_t i = 0; i < channels; ++i)
                if (recorder.masks[i / 512][(i % 512) / 64] >> (i % 64) & 1)
                    recorded[i] = recorder.output[i];
            played.push_back(recorded);
        }
        // Without the end byte the check below would refuse the stream.
        recorder.encoder.EndRecording(16);
        const Bytes stream = recorder.Take();
        ASSERT_TRUE(IsValidRecordingStream(stream, static_cast<std::uint32_t>(stream.size()), 60));
        const std::vector<Bytes> decoded = recordingtest::DecodeWithPython(stream, channels);
        // A failed decoder returns no frames, so this stops the test before decoded is indexed.
        ASSERT_EQ(decoded.size(), played.size());
        for (std::size_t f = 0; f < played.size(); ++f)
            EXPECT_EQ(decoded[f], played[f]) << "frame " << f;
    }
}
