#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The Art-Net datagrams the desk reads and writes. Operation codes and port
// fields are little-endian, the protocol version and the DMX length
// big-endian.
namespace ArtNet
{
constexpr std::uint16_t kPort = 6454;
constexpr std::uint16_t kOpPoll = 0x2000;
constexpr std::uint16_t kOpPollReply = 0x2100;
constexpr std::uint16_t kOpDmx = 0x5000;
constexpr std::uint16_t kOpTimeCode = 0x9700;
constexpr std::uint16_t kProtocolVersion = 14;
constexpr std::uint16_t kOemCode = 0x00FF;

constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kDmxHeaderSize = 18;
constexpr std::size_t kChannels = 512;
constexpr std::size_t kDmxPacketSize = kDmxHeaderSize + kChannels;
constexpr std::size_t kTimeCodeSize = 19;
constexpr std::size_t kPollReplySize = 239;
constexpr std::size_t kShortNameSize = 18;
constexpr std::size_t kLongNameSize = 64;
} // namespace ArtNet

// Why a received datagram was dropped; None for one that is used.
enum class EArtNetDrop : std::uint8_t
{
    None,
    TooShort,          // under the 14-byte header
    WrongIdentifier,   // not "Art-Net" and a zero byte
    OldVersion,        // protocol version below 14
    UnknownOpcode,
    DmxTooShort,       // OpDmx under 18 bytes
    DmxLengthPastEnd,  // OpDmx whose levels reach past the datagram
    NetNotZero,        // OpDmx for a port address above 255
    TimeCodeTooShort,  // OpTimeCode under 19 bytes
    OwnOutput,         // sent by this desk to its own port
    PollRateLimited,   // too many polls from one address
    Count,
};

// A short text of the reason, for the log.
const char* ArtNetDropName(EArtNetDrop reason);

// What a datagram says, as far as the desk uses it. The levels point into
// the datagram and are valid as long as it is.
struct CArtNetDatagram
{
    std::uint16_t opcode = 0;
    // OpDmx
    std::uint8_t sequence = 0;
    std::uint8_t universe = 0;
    // The number of levels to copy: min(length, 512), never past the datagram.
    std::uint16_t levelCount = 0;
    const std::uint8_t* levels = nullptr;
    // OpTimeCode
    std::uint8_t frames = 0;
    std::uint8_t seconds = 0;
    std::uint8_t minutes = 0;
    std::uint8_t hours = 0;
    std::uint8_t type = 0;
};

// Reads a received datagram. Reads nothing outside the length given.
EArtNetDrop ParseArtNet(const std::uint8_t* data, std::size_t length, CArtNetDatagram& datagram);

// Writes the fixed part of an OpDmx datagram (kDmxPacketSize bytes):
// identifier, operation code, protocol version 14, length 512; the rest zero.
void WriteOpDmxHeader(std::uint8_t* packet);
// Fills the changing part of a prepared OpDmx datagram: sequence,
// sub-universe (net 0) and the 512 levels.
void FillOpDmx(std::uint8_t* packet, std::uint8_t sequence, std::uint8_t subUniverse, const std::uint8_t* levels);
// Sets only the sequence of a filled OpDmx datagram.
inline void SetOpDmxSequence(std::uint8_t* packet, std::uint8_t sequence)
{
    packet[12] = sequence;
}

// Writes an OpPollReply of kPollReplySize bytes into the buffer: the own
// address (first octet most significant), port 6454, OEM code 0x00FF and the
// name as short and long name, each cut so that a zero byte ends it.
void WritePollReply(std::uint8_t* buffer, std::uint32_t ownAddress, const std::string& name);
