/*
 * Splits the low byte of an Art-Net port address into two four-bit numbers and formats them as
 * text.
 */
#include "engine/network/ArtNetPortAddress.h"

#include <cstdio>

std::uint8_t ArtNetPortAddressGetSubNet(std::uint16_t portAddress)
{
    // 0x0134 gives 3; the mask drops the net.
    return static_cast<std::uint8_t>((portAddress & 0xFFu) >> 4);
}

std::uint8_t ArtNetPortAddressGetUniverse(std::uint16_t portAddress)
{
    return static_cast<std::uint8_t>(portAddress & 0x0Fu);
}

std::string ArtNetPortAddressToText(std::uint16_t portAddress, bool prefix)
{
    // The longest text, "Sub.Uni 15.15", needs 14 bytes.
    char text[32];
    std::snprintf(text, sizeof(text), prefix ? "Sub.Uni %u.%u" : "%u.%u",
                  static_cast<unsigned>(ArtNetPortAddressGetSubNet(portAddress)),
                  static_cast<unsigned>(ArtNetPortAddressGetUniverse(portAddress)));
    return text;
}
