#include "utils/net/UdpMessage.h"

#include <algorithm>
#include <cstring>

CUdpMessage::CUdpMessage(const CTime& time, const CIpAddress& endpoint, std::string_view text)
    : m_time(time), m_endpoint(endpoint)
{
    SetText(text);
}

std::string CUdpMessage::GetText() const
{
    // The last byte of the room is always zero, so the text always ends inside it.
    return std::string(m_text, ::strnlen(m_text, kTextRoom));
}

void CUdpMessage::SetText(std::string_view text)
{
    std::memset(m_text, 0, sizeof m_text);
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    const std::size_t length = std::min(text.size(), kMaxTextLength);
    std::memcpy(m_text, text.data(), length);
}
