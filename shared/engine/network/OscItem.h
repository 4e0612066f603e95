#pragma once
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// One OSC message as the OSC monitors show it: when it was taken in, its
// peer, its OSC address, its direction (0 received, 1 sent) and its argument.
// A plain value whose copies share nothing, so the receive thread builds one
// and the user-interface thread copies it; the record itself has no lock.
class COscItem
{
public:
    static constexpr std::int32_t kReceived = 0;
    static constexpr std::int32_t kSent = 1;

    // 00:00:00.000, 0.0.0.0 port 0, no text, received, the default argument.
    COscItem() = default;
    static COscItem COscItemOf(const CTime& time, const CIpAddress& address, const std::string& text,
                               std::int32_t number, const CArgument& argument);

    CTime GetTime() const { return m_time; }
    CIpAddress GetAddress() const { return m_address; }
    std::string GetText() const { return m_text; }
    // The direction: 0 for a received message, 1 for a sent one.
    std::int32_t GetNumber() const { return m_number; }
    CArgument GetArgument() const { return m_argument; }

private:
    CTime m_time;
    CIpAddress m_address;
    std::string m_text;
    std::int32_t m_number = 0;
    CArgument m_argument;
};
