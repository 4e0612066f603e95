/*
 * Checks, saves, uploads and downloads recording streams. IsValidRecordingStream walks the records
 * without decoding their values, and both the XML writer and the upload rely on it before they
 * pass a stream on. An upload cuts the stream into numbered messages. For a download,
 * AppendRecordingDownload asks for the blocks and returns the size to expect, and
 * AppendRecordingBlock, given that size, joins the replies strictly in order.
 */
#include "engine/controllers/RecordingStream.h"

#include "engine/controllers/VessaMessage.h"
#include "utils/image/Base64.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionNumber.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr std::uint8_t kEscape = 0xC0;
constexpr std::size_t kFastBlock = 1024;
constexpr std::size_t kSlowBlock = 128;

// Steps over one byte of a record, with the escape before it where there
// is one; false when the stream ends first.
inline bool SkipByte(const std::uint8_t*& at, const std::uint8_t* end)
{
    // C0 C0 is thus one data byte of value C0, and a lone C0 at the very end fails.
    if (at < end && *at == kEscape)
        ++at;
    if (at >= end)
        return false;
    ++at;
    return true;
}

CVessaMessage Message(std::uint32_t command, std::uint16_t memory, std::uint16_t block, std::uint16_t fast)
{
    return CVessaMessage(command, memory, block, fast);
}

CVessaMessage VersionMessage(std::uint16_t memory, std::uint16_t fast, const CVersionNumber& version)
{
    CVessaMessage begin = Message(160, memory, 0, fast);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(version.GetMajor()),
                                   static_cast<std::uint8_t>(version.GetMinor())};
    begin.SetData(bytes, sizeof bytes);
    return begin;
}

// The block number stays 0, even in the end message 162, whereas the live encoder's 162 names its
// last block.
CVessaMessage NumberMessage(std::uint32_t command, std::uint16_t memory, std::uint16_t fast, std::uint32_t number)
{
    CVessaMessage message = Message(command, memory, 0, fast);
    message.SetUnsigned32(number);
    return message;
}

// Room for more messages, the vector's doubling kept: a restore appends one
// upload after another, and a record is over a kilobyte.
void MakeRoom(std::vector<CVessaMessage>& messages, std::size_t more)
{
    // With 90 messages in a capacity of 100, room for 15 more reserves 200, not 105, so repeated
    // small uploads do not reallocate each time.
    const std::size_t wanted = messages.size() + more;
    if (wanted > messages.capacity())
        messages.reserve(std::max(wanted, 2 * messages.capacity()));
}

} // namespace

bool IsValidRecordingStream(const std::vector<std::uint8_t>& stream, std::uint32_t fileSize, std::uint32_t frames)
{
    if (stream.empty() || stream.size() != fileSize)
        return false;
    const std::uint8_t* at = stream.data();
    const std::uint8_t* const end = at + stream.size();
    std::uint32_t counted = 0;
    // Each turn starts on a type byte. For 12 58 05 D0 E0 with one frame, 12 passes 58 and 05, D0
    // raises the count to 1, and E0 compares it with the frames given: valid.
    while (at < end) {
        switch (*at++ >> 4) {
        case 0x1:
        case 0x4:
            // Most records hold no escape: their two bytes at once.
            if (end - at >= 2 && at[0] != kEscape && at[1] != kEscape)
                at += 2;
            else if (!SkipByte(at, end) || !SkipByte(at, end))
                return false;
            break;
        case 0x2:
            if (!SkipByte(at, end))
                return false;
            break;
        case 0x3: {
            if (!SkipByte(at, end) || !SkipByte(at, end))
                return false;
            // The byte just passed is the count.
            const std::uint8_t count = at[-1];
            // With no escape among the next count bytes, these are exactly the run's values. An
            // escape makes the values take up more than count bytes, so they are then passed one
            // at a time.
            if (end - at >= count && !std::memchr(at, kEscape, count)) {
                at += count;
                break;
            }
            for (std::uint8_t i = 0; i < count; ++i)
                if (!SkipByte(at, end))
                    return false;
            break;
        }
        case 0xD:
            ++counted;
            break;
        case 0xE:
            // The walk ends here: bytes after the end byte are not looked at.
            return counted == frames;
        default:
            return false;
        }
    }
    // The end byte never came.
    return false;
}

void WriteRecordingText(TiXmlElement& element, const std::vector<std::uint8_t>& stream, std::uint32_t fileSize,
                        std::uint32_t frames)
{
    if (stream.empty())
        return;
    if (!IsValidRecordingStream(stream, fileSize, frames)) {
        // Its owner is saved without it: the recording is lost, so say which.
        const char* label = element.Attribute("label");
        LogMessage("Vessa",
                   "Left the recording of " + std::string(label ? label : element.Value()) +
                       " out of the save: its stream is incomplete (" + std::to_string(stream.size()) +
                       " bytes, " + std::to_string(frames) + " frames)",
                   1);
        return;
    }
    // LinkEndChild makes the element the owner of the text node, so nothing here deletes it.
    element.LinkEndChild(new TiXmlText(Base64EncodeVector(stream)));
}

void AppendRecordingUpload(std::vector<CVessaMessage>& messages, std::uint16_t memory,
                           const std::vector<std::uint8_t>& stream, std::uint32_t fileSize, std::uint32_t frames,
                           std::uint32_t sampleRate, const CVersionNumber& version, bool fast)
{
    // Tested before the validity, which an empty stream would fail: empty means erase, while an
    // invalid stream must not erase the memory. The erase carries index3 0 in fast mode too.
    if (stream.empty()) {
        messages.push_back(Message(173, memory, 0, 0));
        return;
    }
    const bool valid = IsValidRecordingStream(stream, fileSize, frames);
    if (fast) {
        if (!valid)
            return;
        MakeRoom(messages, 3 + (stream.size() + kFastBlock - 1) / kFastBlock);
        messages.push_back(VersionMessage(memory, 1, version));
        messages.push_back(NumberMessage(153, memory, 1, sampleRate));
        std::array<std::uint8_t, kFastBlock> block;
        for (std::size_t start = 0, k = 0; start < stream.size(); start += kFastBlock, ++k) {
            const std::size_t count = std::min(kFastBlock, stream.size() - start);
            const std::uint8_t* data = stream.data() + start;
            // SetDmxData gets no length, so it needs a full block to read. Of 2,500 bytes the
            // third block holds 452, followed by 572 bytes of FF.
            if (count < kFastBlock) {
                // The last block is filled up with FF.
                block.fill(0xFF);
                std::copy_n(data, count, block.begin());
                data = block.data();
            }
            messages.push_back(Message(177, memory, static_cast<std::uint16_t>(k), 1));
            messages.back().SetDmxData(data);
        }
        messages.push_back(NumberMessage(162, memory, 1, frames));
        return;
    }
    // Queued before the validity counts, so an invalid stream still yields this one message here,
    // unlike in fast mode.
    messages.push_back(Message(159, 0, 0, 0));
    if (!valid)
        return;
    messages.push_back(VersionMessage(memory, 0, version));
    MakeRoom(messages, 3 + (stream.size() + kSlowBlock - 1) / kSlowBlock);
    for (std::size_t start = 0, k = 0; start < stream.size(); start += kSlowBlock, ++k) {
        messages.push_back(Message(161, memory, static_cast<std::uint16_t>(k), 0));
        // SetData is given the length, so the last block goes out short instead of filled up: 300
        // bytes make blocks of 128, 128 and 44.
        messages.back().SetData(stream.data() + start, std::min(kSlowBlock, stream.size() - start));
    }
    messages.push_back(NumberMessage(162, memory, 0, frames));
    messages.push_back(NumberMessage(153, memory, 0, sampleRate));
}

std::uint32_t AppendRecordingDownload(std::vector<CVessaMessage>& messages, std::uint16_t memory,
                                      std::uint32_t fileSize, std::uint32_t capacity, bool wholeBlocks)
{
    // A block number travels in 16 bits.
    const std::size_t blockSize = wholeBlocks ? kFastBlock : kSlowBlock;
    // In 128-byte blocks this is 8,388,608 bytes. Holding the size to it keeps the last block
    // number at 65,535 or below, so the cast in the loop cannot wrap.
    const std::uint64_t numbered = 65536u * static_cast<std::uint64_t>(blockSize);
    const auto held = static_cast<std::uint32_t>(std::min<std::uint64_t>({fileSize, capacity, numbered}));
    // Rounded up: 300 bytes in 128-byte blocks take three requests, and a size of 0 takes none.
    const std::size_t blocks = (held + blockSize - 1) / blockSize;
    for (std::size_t k = 0; k < blocks; ++k)
        messages.push_back(Message(wholeBlocks ? 178 : 158, memory, static_cast<std::uint16_t>(k), 0));
    return held;
}

void AppendRecordingBlock(const CVessaMessage& reply, std::vector<std::uint8_t>& stream, std::int32_t& nextBlock,
                          std::uint32_t fileSize)
{
    // A repeated block is dropped here. After a lost one nextBlock stands still, so the later
    // blocks are dropped as well until the missing one arrives.
    if (nextBlock < 0 || reply.GetIndex2() != nextBlock)
        return;
    ++nextBlock;
    // Cuts off what the last block carries beyond the file: with 256 of 300 bytes in, a 128-byte
    // reply adds only 44. The comparison keeps the unsigned subtraction from wrapping.
    const std::size_t room = stream.size() < fileSize ? fileSize - stream.size() : 0;
    const std::size_t count = std::min(reply.GetPayloadSize(), room);
    stream.insert(stream.end(), reply.GetData(), reply.GetData() + count);
}
