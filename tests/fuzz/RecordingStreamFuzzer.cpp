// libFuzzer entry for the recording streams of the controllers' memories:
// every input is checked as a stream (as a saved file or a download may
// hold it), uploaded in both forms and downloaded again in blocks, and read
// as DMX frames that the live encoder turns into a stream that must check.

#include "engine/controllers/RecordingEncoder.h"
#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy: the sanitizer sees any byte read past its end.
    const std::vector<std::uint8_t> stream(data, data + size);
    const auto fileSize = static_cast<std::uint32_t>(size);
    std::uint32_t markers = 0;
    for (std::uint8_t byte : stream)
        markers += (byte >> 4) == 0xD ? 1 : 0;
    std::uint32_t frames = 0;
    for (std::uint32_t guess : {0u, 1u, markers})
        if (IsValidRecordingStream(stream, fileSize, guess))
            frames = guess;
    const bool valid = IsValidRecordingStream(stream, fileSize, frames);
    fuzz::Check(!IsValidRecordingStream(stream, fileSize + 1, frames), "a stream checks only with its own size");

    // Uploads carry the whole stream, or nothing of an invalid one.
    for (bool fast : {true, false}) {
        std::vector<CVessaMessage> messages;
        AppendRecordingUpload(messages, 7, stream, fileSize, frames, 40, CVersionNumber(1, 25, 0), fast);
        std::vector<std::uint8_t> sent;
        for (const CVessaMessage& message : messages)
            if (message.GetCommand() == 177 || message.GetCommand() == 161)
                sent.insert(sent.end(), message.GetData(), message.GetData() + message.GetPayloadSize());
        if (stream.empty()) {
            fuzz::Check(messages.size() == 1 && messages[0].GetCommand() == 173, "an empty stream erases");
            continue;
        }
        if (!valid) {
            fuzz::Check(sent.empty(), "an invalid stream sends no data");
            continue;
        }
        fuzz::Check(sent.size() >= stream.size() && std::equal(stream.begin(), stream.end(), sent.begin()),
                    "the blocks carry the stream");
        fuzz::Check(std::all_of(sent.begin() + static_cast<std::ptrdiff_t>(stream.size()), sent.end(),
                                [](std::uint8_t byte) { return byte == 0xFF; }),
                    "the last block is filled with 0xFF");
        // Downloaded again in the same blocks, the stream comes back.
        std::vector<CVessaMessage> requests;
        const std::uint32_t held = AppendRecordingDownload(requests, 7, fileSize, 24u << 20, fast);
        std::vector<std::uint8_t> again;
        std::int32_t next = 0;
        std::uint16_t block = 0;
        for (const CVessaMessage& message : messages) {
            if (message.GetCommand() != 177 && message.GetCommand() != 161)
                continue;
            CVessaMessage reply = message;
            reply.SetCommand(fast ? 178 : 158);
            reply.SetIndex2(block++);
            AppendRecordingBlock(reply, again, next, held);
        }
        fuzz::Check(requests.size() == block, "one request a block");
        fuzz::Check(again == stream, "a download gives the stream back");
    }

    // The input as frames of two ports, the first bytes as the masks.
    CRecordingEncoder encoder(2);
    encoder.BeginRecording(0, 16);
    std::vector<CRecordingEncoder::CChannelMask> masks(2);
    for (std::size_t i = 0; i < 2 * masks[0].size(); ++i)
        masks[i / masks[0].size()][i % masks[0].size()] = i < size ? 0x0101010101010101ull * data[i] : ~0ull;
    std::vector<std::uint8_t> output(1024, 0);
    for (std::size_t start = 0; start < size; start += 256) {
        const std::size_t count = std::min<std::size_t>(256, size - start);
        std::copy_n(data + start, count, output.begin() + static_cast<std::ptrdiff_t>((start * 3) % 768));
        encoder.AddRecordingFrame(masks.data(), output.data());
    }
    encoder.EndRecording(16);
    std::vector<std::uint8_t> encoded(encoder.GetPendingRecordingBytes());
    encoder.TakeRecordingBytes(encoded.data(), encoded.size());
    fuzz::Check(IsValidRecordingStream(encoded, static_cast<std::uint32_t>(encoded.size()), encoder.GetFrameCount()),
                "an encoded stream checks");
    return 0;
}
