#pragma once
#include "utils/net/UdpMessage.h"

#include <cstdint>
#include <deque>

// The last received and the last sent plain-UDP messages, newest first, as
// the UDP part and its user-interface mirror both keep them.
class CBaseUdpManager
{
public:
    // The most records each list keeps on the engine side.
    static constexpr std::uint32_t kListLimit = 20;

    CBaseUdpManager() = default;
    virtual ~CBaseUdpManager() = default;

    std::uint32_t GetCountInput() const { return static_cast<std::uint32_t>(m_received.size()); }
    std::uint32_t GetCountOutput() const { return static_cast<std::uint32_t>(m_sent.size()); }
    // The empty record for an index out of range.
    CUdpMessage GetInput(std::uint32_t index) const { return index < m_received.size() ? m_received[index] : CUdpMessage(); }
    CUdpMessage GetOutput(std::uint32_t index) const { return index < m_sent.size() ? m_sent[index] : CUdpMessage(); }

protected:
    std::deque<CUdpMessage> m_received;
    std::deque<CUdpMessage> m_sent;
};
