/*
 * Prints the four octets in decimal, taken from the host-order number.
 */
#include "utils/net/IpAddressText.h"

#include <cstdio>

std::string FormatIpAddress(const CIpAddress& address)
{
    const std::uint32_t value = address.GetHostOrder();
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(value >> 24),
                  static_cast<unsigned>((value >> 16) & 0xFF), static_cast<unsigned>((value >> 8) & 0xFF),
                  static_cast<unsigned>(value & 0xFF));
    return text;
}
