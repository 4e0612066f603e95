#include "utils/net/AddressTexts.h"

#include "utils/net/IpAddressText.h"
#include "utils/text/TextReading.h"

#include <cstdio>

std::string FormatIpv4WithPort(const CIpAddress& address)
{
    return FormatIpAddress(address) + ":" + std::to_string(address.GetPort());
}

std::string MacAddressToText(const MacAddressOctets& octets)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", octets[0], octets[1], octets[2],
                  octets[3], octets[4], octets[5]);
    return buffer;
}

bool MacAddressFromText(MacAddressOctets& octets, const std::string& text)
{
    // Every non-digit stands for one separator: a group is a run of digits
    // and exactly one separator lies between two groups, as a scan of
    // "%X:%X:%X:%X:%X:%X" over the text with its non-digits made colons reads it.
    const std::string limited = text.substr(0, 18);
    MacAddressOctets read{};
    std::size_t position = 0;
    for (std::size_t group = 0; group < read.size(); ++group) {
        if (group > 0) {
            if (position >= limited.size() || HexDigitValue(limited[position]) >= 0)
                return false;
            ++position;
        }
        const std::size_t start = position;
        unsigned value = 0;
        while (position < limited.size() && HexDigitValue(limited[position]) >= 0) {
            value = ((value << 4) | static_cast<unsigned>(HexDigitValue(limited[position]))) & 0xFFu;
            ++position;
        }
        if (position == start)
            return false;
        read[group] = static_cast<std::uint8_t>(value);
    }
    octets = read;
    return true;
}
