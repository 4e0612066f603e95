#pragma once
#include "utils/net/IpAddress.h"

#include <array>
#include <cstdint>
#include <string>

// The six octets of an Ethernet hardware address, first octet first.
using MacAddressOctets = std::array<std::uint8_t, 6>;

// "a.b.c.d:port" of an IPv4 endpoint; the port is always written.
std::string FormatIpv4WithPort(const CIpAddress& address);

// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string MacAddressToText(const MacAddressOctets& octets);

// Reads six hexadecimal groups from the first 18 characters of the text. Any
// character that is not a hexadecimal digit separates groups, so "00-1a-2B..."
// reads like "00:1A:2B..."; a group keeps the low 8 bits of its number. With
// all six groups read the octets are set and true is given; otherwise they
// stay as they were.
bool MacAddressFromText(MacAddressOctets& octets, const std::string& text);
