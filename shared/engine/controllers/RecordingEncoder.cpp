#include "engine/controllers/RecordingEncoder.h"

#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxRun = 32;
// The most a channel can add to a frame: a type byte, an escaped low byte
// and an escaped value.
constexpr std::size_t kMostPerChannel = 5;

} // namespace

CRecordingEncoder::CRecordingEncoder(std::size_t ports)
    : m_previous(ports * kPortChannels, 0)
    , m_frame(ports * kPortChannels * kMostPerChannel + 1)
{
}

void CRecordingEncoder::BeginRecording(std::int32_t memory, std::int32_t memoryCount)
{
    if (memory < 0 || memory >= memoryCount)
        return;
    m_memory = memory;
    m_frames = 0;
    std::fill(m_previous.begin(), m_previous.end(), 0);
    m_queue.clear();
    m_front = 0;
}

void CRecordingEncoder::EndRecording(std::int32_t memoryCount)
{
    if (m_memory >= 0 && m_memory < memoryCount)
        m_queue.push_back(0xE0);
}

void CRecordingEncoder::EmitData(std::uint8_t byte)
{
    if (byte == 0xC0 || byte == 0xD0 || byte == 0xE0)
        Emit(0xC0);
    Emit(byte);
}

bool CRecordingEncoder::Takes(const CChannelMask* masks, const std::uint8_t* output, std::size_t channel) const
{
    const std::size_t slot = channel % kPortChannels;
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    return (masks[channel / kPortChannels][slot / 64] & bit) != 0 && output[channel] != m_previous[channel];
}

void CRecordingEncoder::AddRecordingFrame(const CChannelMask* masks, const std::uint8_t* output)
{
    const std::size_t count = m_previous.size();
    m_written = 0;
    for (std::size_t channel = 0; channel < count; ++channel) {
        if (!Takes(masks, output, channel))
            continue;
        if (channel + 1 < count && Takes(masks, output, channel + 1)) {
            EncodeRun(masks, output, channel);
            // The run's channels now equal their recorded values.
            continue;
        }
        EncodeSingle(channel, output[channel]);
    }
    Emit(0xD0);
    m_queue.insert(m_queue.end(), m_frame.begin(), m_frame.begin() + static_cast<std::ptrdiff_t>(m_written));
    ++m_frames;
}

void CRecordingEncoder::EncodeSingle(std::size_t channel, std::uint8_t value)
{
    Emit(static_cast<std::uint8_t>((value != 0 ? 0x10 : 0x20) | (channel >> 8)));
    EmitData(static_cast<std::uint8_t>(channel & 0xFF));
    if (value != 0)
        EmitData(value);
    m_previous[channel] = value;
}

void CRecordingEncoder::EncodeRun(const CChannelMask* masks, const std::uint8_t* output, std::size_t start)
{
    // Escaped, every value may take two bytes.
    std::array<std::uint8_t, 2 * kMaxRun> values;
    std::size_t written = 0;
    std::size_t taken = 0;
    bool allZero = true;
    for (std::size_t channel = start;
         channel < m_previous.size() && taken < kMaxRun && Takes(masks, output, channel); ++channel, ++taken) {
        const std::uint8_t value = output[channel];
        if (value == 0xC0 || value == 0xD0 || value == 0xE0)
            values[written++] = 0xC0;
        values[written++] = value;
        allZero = allZero && value == 0;
        m_previous[channel] = value;
    }
    Emit(static_cast<std::uint8_t>((allZero ? 0x40 : 0x30) | (start >> 8)));
    EmitData(static_cast<std::uint8_t>(start & 0xFF));
    Emit(static_cast<std::uint8_t>(taken));
    if (!allZero)
        for (std::size_t i = 0; i < written; ++i)
            Emit(values[i]);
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
    block.fill(0xFF);
    TakeRecordingBytes(block.data(), block.size());
    const auto index = static_cast<std::uint16_t>(m_memory);
    CVessaMessage upload(177, index, static_cast<std::uint16_t>(m_blocks), 0);
    upload.SetDmxData(block.data());
    requests.push_back(upload);
    if (GetPendingRecordingBytes() == 0) {
        CVessaMessage end(162, index, static_cast<std::uint16_t>(m_blocks), 0);
        end.SetUnsigned32(m_frames);
        requests.push_back(end);
    }
    ++m_blocks;
}
