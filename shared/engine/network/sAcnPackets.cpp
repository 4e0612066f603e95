/*
 * Builds E1.31 packets in two steps: WriteE131Header lays down the fixed bytes, then FillE131
 * overwrites the parts that vary. The header must come first, because it clears the whole packet.
 */
#include "engine/network/sAcnPackets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kPacketIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr std::uint16_t kFlags = 0x7000;
// Each length counts from its layer's own length field to the end of the 638 bytes, so the offsets
// 16, 38 and 115 are subtracted. The flags share the 16 bits: 0x7000 with 622 gives 0x726E.
constexpr std::uint16_t kRootLength = sAcn::kPacketSize - 16;      // 622
constexpr std::uint16_t kFramingLength = sAcn::kPacketSize - 38;   // 600
constexpr std::uint16_t kDmpLength = sAcn::kPacketSize - 115;      // 523

void WriteBig16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}

void WriteBig32(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

} // namespace

void WriteE131Header(std::uint8_t* packet, const std::string& sourceName, std::uint8_t priority)
{
    std::memset(packet, 0, sAcn::kPacketSize);
    // Root layer
    WriteBig16(packet + 0, 0x0010);
    WriteBig16(packet + 2, 0x0000);
    std::memcpy(packet + 4, kPacketIdentifier, sizeof kPacketIdentifier);
    WriteBig16(packet + 16, kFlags | kRootLength);
    WriteBig32(packet + 18, 0x00000004);
    // Framing layer
    WriteBig16(packet + 38, kFlags | kFramingLength);
    WriteBig32(packet + 40, 0x00000002);
    // At most 63 bytes are copied into the 64-byte field, so its last byte stays zero from the
    // memset.
    const std::size_t nameLength = std::min(sourceName.size(), sAcn::kSourceNameSize - 1);
    std::memcpy(packet + 44, sourceName.data(), nameLength);
    packet[108] = priority;
    // DMP layer
    WriteBig16(packet + 115, kFlags | kDmpLength);
    packet[117] = 0x02;
    packet[118] = 0xA1;
    WriteBig16(packet + 119, 0x0000);
    WriteBig16(packet + 121, 0x0001);
    // One more than the 512 levels, for the start code at byte 125.
    WriteBig16(packet + 123, sAcn::kChannels + 1);
    packet[125] = 0x00;
}

void FillE131(std::uint8_t* packet, const CComponentId& cid, std::uint8_t sequence, std::uint16_t universe,
              const std::uint8_t* levels)
{
    std::memcpy(packet + 22, cid.data(), cid.size());
    packet[111] = sequence;
    WriteBig16(packet + 113, universe);
    std::memcpy(packet + sAcn::kHeaderSize, levels, sAcn::kChannels);
}

CComponentId MakeRandomComponentId(std::mt19937_64& generator)
{
    CComponentId id{};
    // Two 64-bit draws fill the 16 bytes, low byte first.
    for (std::size_t i = 0; i < id.size(); i += 8) {
        const std::uint64_t value = generator();
        for (std::size_t k = 0; k < 8; ++k)
            id[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
    // Version and variant replace random bits: 0xFF becomes 0x4F in byte 6 and 0xBF in byte 8.
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x40);
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);
    return id;
}
