#pragma once
#include <cstdint>
#include <string>

// An Art-Net port address as one 16-bit number: the net in bits 15..8, the
// sub-net in bits 7..4 and the universe in bits 3..0. A caller that holds
// only the sub-net and universe byte passes it as it is (net 0).

// Bits 7..4: 0..15. The net takes no part.
std::uint8_t ArtNetPortAddressGetSubNet(std::uint16_t portAddress);
// Bits 3..0: 0..15.
std::uint8_t ArtNetPortAddressGetUniverse(std::uint16_t portAddress);
// The sub-net and the universe as "%u.%u", or "Sub.Uni %u.%u" with the
// prefix; the net is not shown. Every value is accepted.
std::string ArtNetPortAddressToText(std::uint16_t portAddress, bool prefix);
