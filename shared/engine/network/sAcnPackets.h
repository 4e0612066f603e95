#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

// The streaming ACN (E1.31) DMX data packet the desk sends. Multi-byte
// numbers are big-endian.
namespace sAcn
{
constexpr std::uint16_t kPort = 5568;
constexpr std::size_t kHeaderSize = 126;
constexpr std::size_t kChannels = 512;
constexpr std::size_t kPacketSize = kHeaderSize + kChannels;
constexpr std::uint8_t kPriority = 100;
// The universe numbers E1.31 allows for data.
constexpr std::uint16_t kFirstUniverse = 1;
constexpr std::uint16_t kLastUniverse = 63999;
constexpr std::size_t kSourceNameSize = 64;
} // namespace sAcn

using CComponentId = std::array<std::uint8_t, 16>;

// Writes the fixed part of a packet (kPacketSize bytes): preamble, packet
// identifier, the three layers' flags and lengths (622, 600, 523) and
// vectors, the source name cut so that a zero byte ends it, the priority
// and the DMP addressing; component identifier, sequence, universe and
// levels zero.
void WriteE131Header(std::uint8_t* packet, const std::string& sourceName, std::uint8_t priority);
// Fills the changing part of a prepared packet.
void FillE131(std::uint8_t* packet, const CComponentId& cid, std::uint8_t sequence, std::uint16_t universe,
              const std::uint8_t* levels);
// Sets only the sequence of a filled packet.
inline void SetE131Sequence(std::uint8_t* packet, std::uint8_t sequence)
{
    packet[111] = sequence;
}
// Only these numbers may be sent.
constexpr bool IsE131Universe(std::uint32_t number)
{
    return number >= sAcn::kFirstUniverse && number <= sAcn::kLastUniverse;
}
// The multicast group 239.255.hi.lo of a universe number, first octet most
// significant.
constexpr std::uint32_t E131MulticastHost(std::uint16_t universe)
{
    return (239u << 24) | (255u << 16) | universe;
}
// A random (version 4, variant 1) identifier.
CComponentId MakeRandomComponentId(std::mt19937_64& generator);
