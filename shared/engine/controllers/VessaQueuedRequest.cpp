#include "engine/controllers/VessaQueuedRequest.h"

#include <algorithm>
#include <cstring>

CVessaQueuedRequest::CVessaQueuedRequest(const CVessaMessage& message)
    : m_command(message.GetCommand())
    , m_index1(message.GetIndex1())
    , m_index2(message.GetIndex2())
    , m_index3(message.GetIndex3())
    , m_length(message.GetLength())
    , m_compared(std::min(std::max<std::size_t>(message.GetPayloadSize(), message.GetLength()),
                          CVessaMessage::kDataSize))
{
    // A text's closing zero comes along with it; a question carries nothing.
    m_kept = m_compared ? std::min(m_compared + 1, CVessaMessage::kMaxLongData) : 0;
    if (m_kept == 0)
        return;
    std::shared_ptr<std::uint8_t[]> bytes = std::make_shared_for_overwrite<std::uint8_t[]>(m_kept);
    std::memcpy(bytes.get(), message.GetData(), m_kept);
    m_payload = std::move(bytes);
}

CVessaMessage CVessaQueuedRequest::ToMessage() const
{
    CVessaMessage message(m_command, m_index1);
    // The long form's setter copies the most; the header is then put back.
    message.SetLongData(m_payload.get(), m_kept);
    message.SetIndex2(m_index2);
    message.SetIndex3(m_index3);
    message.SetLength(m_length);
    return message;
}

bool CVessaQueuedRequest::Equals(const CVessaMessage& other) const
{
    if (m_command != other.GetCommand() || m_index1 != other.GetIndex1() || m_index2 != other.GetIndex2() ||
        m_index3 != other.GetIndex3() || m_length != other.GetLength())
        return false;
    // The bytes kept reach at least as far as the compared ones.
    return m_compared == 0 || std::memcmp(m_payload.get(), other.GetData(), m_compared) == 0;
}

bool CVessaQueuedRequest::IsAnsweredBy(const CVessaMessage& reply) const
{
    constexpr std::uint32_t kFirmwareVerify = 26;
    if (m_command != reply.GetCommand() || m_index1 != reply.GetIndex1() || m_index2 != reply.GetIndex2() ||
        m_index3 != reply.GetIndex3())
        return false;
    if (m_length == 0 || m_command == kFirmwareVerify || reply.GetLength() != m_length)
        return true;
    // The whole message is zero past the bytes kept.
    const std::size_t kept = std::min<std::size_t>(m_kept, m_length);
    const std::uint8_t* data = reply.GetData();
    return (kept == 0 || std::memcmp(m_payload.get(), data, kept) == 0) &&
           std::all_of(data + kept, data + m_length, [](std::uint8_t byte) { return byte == 0; });
}
