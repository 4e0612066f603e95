#pragma once
#include "utils/net/IpAddress.h"
#include "utils/time/Time.h"

#include <cstddef>
#include <string>
#include <string_view>

// One plain-text UDP message as the UDP part keeps it for its monitor: the time
// of day it was received or sent, the sender's or destination's address and
// port, and the first 31 characters of the text. The payload of "UDP Message"
// values: a plain record of fixed size.
class CUdpMessage {
public:
    static constexpr std::size_t kTextRoom = 32;              // with the closing zero byte
    static constexpr std::size_t kMaxTextLength = kTextRoom - 1;

    CUdpMessage() = default;   // time zero, 0.0.0.0 port 0, empty text
    CUdpMessage(const CTime& time, const CIpAddress& endpoint, std::string_view text);

    void Clear() { *this = CUdpMessage(); }

    const CTime& GetTime() const { return m_time; }
    void SetTime(const CTime& time) { m_time = time; }
    // Address and port together.
    const CIpAddress& GetEndpoint() const { return m_endpoint; }
    void SetEndpoint(const CIpAddress& endpoint) { m_endpoint = endpoint; }
    std::uint16_t GetPort() const { return m_endpoint.GetPort(); }

    std::string GetText() const;
    // Keeps the first 31 bytes of the text (up to a zero byte); the rest of the
    // room is cleared so that equal texts leave equal records.
    void SetText(std::string_view text);

private:
    CTime m_time;
    CIpAddress m_endpoint;
    char m_text[kTextRoom] = {};
};
