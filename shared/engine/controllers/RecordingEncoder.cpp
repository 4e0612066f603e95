/*
 * Turns successive DMX output frames into change records, buffers them as bytes and hands them on
 * as numbered upload messages. BeginRecording clears the recorded values, the frame count and the
 * queue, and SendRecordingHeader restarts the block numbers, so a recording needs both before its
 * first flush. AddRecordingFrame then fills the queue and FlushRecording drains it through
 * TakeRecordingBytes, one block per call. EndRecording only queues the end byte, which still needs
 * a FlushRecording to go out.
 */
#include "engine/controllers/RecordingEncoder.h"

#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxRun = 32;
// The most a channel can add to a frame: a type byte, an escaped low byte
// and an escaped value.
constexpr std::size_t kMostPerChannel = 5;

// A byte after a type byte, escaped when it could read as one.
inline std::uint8_t* PutData(std::uint8_t* out, std::uint8_t byte)
{
    // 0xD0 goes out as C0 D0, while 0xD1 goes out unchanged.
    if (byte == 0xC0 || byte == 0xD0 || byte == 0xE0)
        *out++ = 0xC0;
    *out++ = byte;
    return out;
}

} // namespace

CRecordingEncoder::CRecordingEncoder(std::size_t ports)
    : m_previous(ports * kPortChannels, 0)
    , m_changed(ports * kPortChannels, 0)
    , m_frame(ports * kPortChannels * kMostPerChannel + 1)
{
}

void CRecordingEncoder::BeginRecording(std::int32_t memory, std::int32_t memoryCount)
{
    if (memory < 0 || memory >= memoryCount)
        return;
    m_memory = memory;
    m_frames = 0;
    // With each channel taken as 0, the first frame records just the masked channels that are not
    // 0.
    std::fill(m_previous.begin(), m_previous.end(), 0);
    m_queue.clear();
    m_front = 0;
}

void CRecordingEncoder::EndRecording(std::int32_t memoryCount)
{
    if (m_memory >= 0 && m_memory < memoryCount)
        m_queue.push_back(0xE0);
}

void CRecordingEncoder::AddRecordingFrame(const CChannelMask* masks, const std::uint8_t* output)
{
    const std::size_t count = m_previous.size();
    std::uint8_t* const previous = m_previous.data();
    std::uint8_t* const changed = m_changed.data();
    for (std::size_t channel = 0; channel < count; ++channel) {
        // Channel 600 is slot 88 of port 1: bit 24 of word 1 in the second mask. A channel its
        // mask leaves out keeps its old recorded value, so a difference that lasts is recorded
        // once the mask takes it.
        const std::uint64_t word = masks[channel / kPortChannels][channel % kPortChannels / 64];
        changed[channel] =
            static_cast<std::uint8_t>((word >> (channel % 64) & 1) & (output[channel] != previous[channel]));
    }
    std::uint8_t* const begin = m_frame.data();
    std::uint8_t* out = begin;
    for (std::size_t channel = 0; channel < count; ++channel) {
        if (!changed[channel])
            continue;
        // Channel numbers run on across ports, so a run may join slot 511 of one port to slot 0 of
        // the next. Of 33 changed neighbours, 32 form a run and the last becomes a single record.
        if (channel + 1 < count && changed[channel + 1]) {
            // A run of up to 32 changed channels: type, first channel, count, values.
            const std::size_t start = channel;
            const std::size_t last = std::min(count, start + kMaxRun);
            std::uint8_t* const type = out;
            out = PutData(out + 1, static_cast<std::uint8_t>(start & 0xFF));
            // The place of the count is kept free until the run's length is known. At 32 or less
            // it never needs an escape.
            std::uint8_t* const taken = out++;
            std::uint8_t any = 0;
            for (; channel < last && changed[channel]; ++channel) {
                const std::uint8_t value = output[channel];
                out = PutData(out, value);
                any |= value;
                previous[channel] = value;
            }
            *type = static_cast<std::uint8_t>((any ? 0x30 : 0x40) | (start >> 8));
            *taken = static_cast<std::uint8_t>(channel - start);
            // A run of zeros carries no values.
            if (!any)
                out = taken + 1;
            // The scan goes on after the run's channels.
            --channel;
            continue;
        }
        // Channel 600 set to 5 becomes 12 58 05; set to 0 it becomes 22 58.
        const std::uint8_t value = output[channel];
        *out++ = static_cast<std::uint8_t>((value ? 0x10 : 0x20) | (channel >> 8));
        out = PutData(out, static_cast<std::uint8_t>(channel & 0xFF));
        if (value)
            out = PutData(out, value);
        previous[channel] = value;
    }
    *out++ = 0xD0;
    // A frame without changes is queued too, as a lone 0xD0, and counts in m_frames like the
    // others.
    m_queue.insert(m_queue.end(), begin, out);
    ++m_frames;
}

std::size_t CRecordingEncoder::TakeRecordingBytes(std::uint8_t* buffer, std::size_t count)
{
    const std::size_t taken = std::min(count, GetPendingRecordingBytes());
    std::copy_n(m_queue.begin() + static_cast<std::ptrdiff_t>(m_front), taken, buffer);
    m_front += taken;
    // What was sent leaves the queue once it is most of it.
    if (m_front == m_queue.size()) {
        m_queue.clear();
        m_front = 0;
    } else if (m_front > m_queue.size() / 2) {
        // With 3,000 bytes queued, the first 1,024 taken stay in place; the next 1,024 bring
        // m_front to 2,048, past the half, and the 952 left move to the front. An erase thus moves
        // fewer bytes than were sent.
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_front));
        m_front = 0;
    }
    return taken;
}

void CRecordingEncoder::SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop,
                                            std::uint32_t sampleRate, const CVersionNumber& firmware,
                                            std::vector<CVessaMessage>& requests)
{
    m_memory = memory;
    m_blocks = 0;
    const auto index = static_cast<std::uint16_t>(memory);
    CVessaMessage begin(160, index, 0, 1);
    const std::uint8_t version[2] = {static_cast<std::uint8_t>(firmware.GetMajor()),
                                     static_cast<std::uint8_t>(firmware.GetMinor())};
    begin.SetData(version, sizeof version);
    requests.push_back(begin);
    CVessaMessage name(148, index);
    name.SetText(label);
    requests.push_back(name);
    CVessaMessage looping(155, index);
    looping.SetUnsigned32(loop ? 1 : 0);
    requests.push_back(looping);
    CVessaMessage rate(153, index);
    rate.SetUnsigned32(sampleRate);
    requests.push_back(rate);
}

void CRecordingEncoder::FlushRecording(bool force, bool requestsWaiting, std::vector<CVessaMessage>& requests)
{
    if (GetPendingRecordingBytes() == 0 || (requestsWaiting && !force))
        return;
    std::array<std::uint8_t, 2 * CVessaMessage::kDmxBlockSize> block;
    // Filled before the copy, so that a short take leaves 0xFF behind its bytes.
    block.fill(0xFF);
    TakeRecordingBytes(block.data(), block.size());
    const auto index = static_cast<std::uint16_t>(m_memory);
    CVessaMessage upload(177, index, static_cast<std::uint16_t>(m_blocks), 0);
    upload.SetDmxData(block.data());
    requests.push_back(upload);
    if (GetPendingRecordingBytes() == 0) {
        // The end names the block queued just above, so m_blocks may advance only after it.
        CVessaMessage end(162, index, static_cast<std::uint16_t>(m_blocks), 0);
        end.SetUnsigned32(m_frames);
        requests.push_back(end);
    }
    ++m_blocks;
}
