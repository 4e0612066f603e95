/*
 * Turns received Art-Net bytes into a CArtNetDatagram and builds the OpDmx and OpPollReply
 * datagrams. ParseArtNet checks the common header first, then the size and fields of the one
 * operation, and returns the reason for a drop. An outgoing OpDmx takes two steps:
 * WriteOpDmxHeader prepares the packet, after which FillOpDmx can be called again and again to
 * change its contents. No state is kept here; the caller owns the buffers, and the writers rely on
 * them being large enough.
 */
#include "engine/network/ArtNetPackets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kIdentifier[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

std::uint16_t ReadLittle16(const std::uint8_t* bytes)
{
    // Low byte first: 0x00, 0x50 reads as 0x5000, which is kOpDmx.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint16_t ReadBig16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void WriteName(std::uint8_t* field, std::size_t size, const std::string& name)
{
    // One byte stays free for the closing zero, so an 18-byte field keeps at most 17 characters. A
    // size of 0 would wrap around here.
    const std::size_t length = std::min(name.size(), size - 1);
    std::memcpy(field, name.data(), length);
    std::memset(field + length, 0, size - length);
}

} // namespace

const char* ArtNetDropName(EArtNetDrop reason)
{
    switch (reason) {
    case EArtNetDrop::None: return "none";
    case EArtNetDrop::TooShort: return "shorter than the header";
    case EArtNetDrop::WrongIdentifier: return "not Art-Net";
    case EArtNetDrop::OldVersion: return "protocol version below 14";
    case EArtNetDrop::UnknownOpcode: return "unknown operation code";
    case EArtNetDrop::DmxTooShort: return "OpDmx too short";
    case EArtNetDrop::DmxLengthPastEnd: return "OpDmx length past its end";
    case EArtNetDrop::NetNotZero: return "OpDmx for a net other than 0";
    case EArtNetDrop::TimeCodeTooShort: return "OpTimeCode too short";
    case EArtNetDrop::OwnOutput: return "own output";
    case EArtNetDrop::PollRateLimited: return "too many polls";
    case EArtNetDrop::Count: break;
    }
    return "unknown";
}

EArtNetDrop ParseArtNet(const std::uint8_t* data, std::size_t length, CArtNetDatagram& datagram)
{
    if (!data || length < ArtNet::kHeaderSize)
        return EArtNetDrop::TooShort;
    // The comparison covers all eight bytes, including the closing zero.
    if (std::memcmp(data, kIdentifier, sizeof kIdentifier) != 0)
        return EArtNetDrop::WrongIdentifier;
    if (ReadBig16(data + 10) < ArtNet::kProtocolVersion)
        return EArtNetDrop::OldVersion;

    // Clears what an earlier parse left behind. The drops above leave the caller's datagram
    // untouched; those below leave it with the opcode set.
    datagram = CArtNetDatagram{};
    datagram.opcode = ReadLittle16(data + 8);
    switch (datagram.opcode) {
    case ArtNet::kOpPoll:
        return EArtNetDrop::None;

    case ArtNet::kOpDmx: {
        if (length < ArtNet::kDmxHeaderSize)
            return EArtNetDrop::DmxTooShort;
        // Sub-universe in the low byte, net in the high byte.
        const std::uint16_t portAddress = ReadLittle16(data + 14);
        // Past this check the net is 0, so the cast to one byte below loses nothing.
        if (portAddress > 255)
            return EArtNetDrop::NetNotZero;
        // The cap comes before the length check: a claim of 600 in a 530-byte datagram becomes
        // 512, which just fits, and is accepted.
        const std::size_t count = std::min<std::size_t>(ReadBig16(data + 16), ArtNet::kChannels);
        // A length that claims levels the datagram does not hold would copy
        // bytes of an earlier datagram.
        if (count > length - ArtNet::kDmxHeaderSize)
            return EArtNetDrop::DmxLengthPastEnd;
        datagram.sequence = data[12];
        datagram.universe = static_cast<std::uint8_t>(portAddress);
        datagram.levelCount = static_cast<std::uint16_t>(count);
        datagram.levels = data + ArtNet::kDmxHeaderSize;
        return EArtNetDrop::None;
    }

    case ArtNet::kOpTimeCode:
        if (length < ArtNet::kTimeCodeSize)
            return EArtNetDrop::TimeCodeTooShort;
        datagram.frames = data[14];
        datagram.seconds = data[15];
        datagram.minutes = data[16];
        datagram.hours = data[17];
        datagram.type = data[18];
        return EArtNetDrop::None;

    default:
        return EArtNetDrop::UnknownOpcode;
    }
}

void WriteOpDmxHeader(std::uint8_t* packet)
{
    std::memset(packet, 0, ArtNet::kDmxPacketSize);
    std::memcpy(packet, kIdentifier, sizeof kIdentifier);
    packet[8] = ArtNet::kOpDmx & 0xFF;
    packet[9] = ArtNet::kOpDmx >> 8;
    packet[10] = 0;
    packet[11] = ArtNet::kProtocolVersion;
    // High byte first, unlike the operation code: 512 is written as 2, 0.
    packet[16] = ArtNet::kChannels >> 8;
    packet[17] = ArtNet::kChannels & 0xFF;
}

void FillOpDmx(std::uint8_t* packet, std::uint8_t sequence, std::uint8_t subUniverse, const std::uint8_t* levels)
{
    // Relies on WriteOpDmxHeader having filled the other header bytes, and on levels holding 512
    // bytes.
    packet[12] = sequence;
    packet[13] = 0;
    packet[14] = subUniverse;
    packet[15] = 0;
    std::memcpy(packet + ArtNet::kDmxHeaderSize, levels, ArtNet::kChannels);
}

void WritePollReply(std::uint8_t* buffer, std::uint32_t ownAddress, const std::string& name)
{
    std::memset(buffer, 0, ArtNet::kPollReplySize);
    std::memcpy(buffer, kIdentifier, sizeof kIdentifier);
    buffer[8] = ArtNet::kOpPollReply & 0xFF;
    buffer[9] = ArtNet::kOpPollReply >> 8;
    buffer[10] = static_cast<std::uint8_t>(ownAddress >> 24);
    buffer[11] = static_cast<std::uint8_t>(ownAddress >> 16);
    buffer[12] = static_cast<std::uint8_t>(ownAddress >> 8);
    buffer[13] = static_cast<std::uint8_t>(ownAddress);
    // The port goes low byte first: 6454 is 0x1936, written as 0x36, 0x19.
    buffer[14] = ArtNet::kPort & 0xFF;
    buffer[15] = ArtNet::kPort >> 8;
    buffer[20] = ArtNet::kOemCode >> 8;
    buffer[21] = ArtNet::kOemCode & 0xFF;
    // The short name fills bytes 26 to 43, right up to the long name at 44.
    WriteName(buffer + 26, ArtNet::kShortNameSize, name);
    WriteName(buffer + 44, ArtNet::kLongNameSize, name);
}
