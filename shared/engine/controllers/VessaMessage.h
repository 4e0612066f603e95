#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CIpAddress;

// One message of the controllers' request/reply protocol, held as a fixed
// record that is copied whole between threads and queues. On the wire: the
// command's low 16 bits and the three indexes, each most significant byte
// first, the length byte, then the payload.
//
// The payload's size follows from the command and the fields:
// - DMX-block commands (177, 178, 181, 182, 220, 288, 289) carry `length`
//   blocks of 512 bytes, one or two;
// - the long form (index3 190, length byte 239) carries index2 bytes, at
//   most 1074; it is sent for commands 24, 174 and 233 and received for 232;
// - every other message carries `length` bytes, at most 249.
//
// A new message has command, indexes and length 0 and a zeroed payload.
class CVessaRequest;

class CVessaMessage
{
public:
    static constexpr std::size_t kHeaderSize = 9;
    static constexpr std::size_t kDataSize = 1077;
    static constexpr std::size_t kMaxShortData = 249;
    static constexpr std::size_t kMaxLongData = 1074;
    static constexpr std::size_t kDmxBlockSize = 512;
    static constexpr std::size_t kMaxDmxBlocks = 2;
    static constexpr std::size_t kMaxDatagram = 2048;
    static constexpr std::uint16_t kLongFormMark = 190;
    static constexpr std::uint8_t kLongFormLength = 239;
    // The number of no command: what a text names that is no command name.
    static constexpr std::uint32_t kNoCommand = 364;

    CVessaMessage() = default;
    explicit CVessaMessage(std::uint32_t command, std::uint16_t index1 = 0, std::uint16_t index2 = 0,
                           std::uint16_t index3 = 0);

    std::uint32_t GetCommand() const { return m_command; }
    std::uint16_t GetIndex1() const { return m_index1; }
    std::uint16_t GetIndex2() const { return m_index2; }
    std::uint16_t GetIndex3() const { return m_index3; }
    std::uint8_t GetLength() const { return m_length; }
    const std::uint8_t* GetData() const { return m_data.data(); }
    void SetCommand(std::uint32_t command) { m_command = command; }
    void SetIndex1(std::uint16_t index) { m_index1 = index; }
    void SetIndex2(std::uint16_t index) { m_index2 = index; }
    void SetIndex3(std::uint16_t index) { m_index3 = index; }
    // The length byte as it is; the payload is not touched.
    void SetLength(std::uint8_t length) { m_length = length; }

    // At most 249 bytes; the length byte becomes the number copied.
    void SetData(const std::uint8_t* bytes, std::size_t count);
    void SetDataFromBytes(const std::vector<std::uint8_t>& bytes);
    // The characters of the text without a terminator, at most 249.
    void SetText(const std::string& text);
    // Exactly 1024 bytes, two DMX blocks: length 2.
    void SetDmxData(const std::uint8_t* bytes);
    // At most 1074 bytes in the long form: index2 the count, index3 190, length 239.
    void SetLongData(const std::uint8_t* bytes, std::size_t count);
    // Four bytes, least significant first.
    void SetUnsigned32(std::uint32_t number);
    // The six bytes of an address record: the four octets, then the port
    // least significant byte first.
    void SetAddressRecord(const CIpAddress& address);

    // The payload read as text up to its first zero byte (at most the area).
    std::string GetText() const;
    // The first four payload bytes, least significant first, when the
    // length byte is 4; otherwise 0.
    std::uint32_t GetUnsigned32() const;
    // The address record of a 6-byte payload; otherwise 0.0.0.0 port 0.
    CIpAddress GetAddressRecord() const;

    static bool IsDmxBlockCommand(std::uint32_t command);
    bool IsDmxBlock() const { return IsDmxBlockCommand(m_command); }
    // Index3 190 and length byte 239.
    bool IsLongForm() const;
    // The number of payload bytes the message travels with.
    std::size_t GetPayloadSize() const;
    // 9 plus the payload size.
    std::size_t GetWireLength() const { return kHeaderSize + GetPayloadSize(); }

    // Writes the datagram into a buffer of at least GetWireLength bytes;
    // returns the number written.
    std::size_t Write(std::uint8_t* buffer) const;
    std::vector<std::uint8_t> ToBytes() const;
    // Parses one received datagram into this message, which is first made
    // new. False when the datagram is unusable (fewer than 5 bytes).
    bool Read(const std::uint8_t* bytes, std::size_t count);
    // The text form of datagrams of 5 to 8 bytes: the first five characters
    // name the command, the rest is the payload.
    bool ReadText(const std::uint8_t* bytes, std::size_t count);

    // The duplicate test of a request queue: header and payload equal.
    static bool Equals(const CVessaMessage& a, const CVessaMessage& b);
    // The message of a request that show control or MIDI built.
    static CVessaMessage OfRequest(const CVessaRequest& request);
    // Whether the reply answers the queued request.
    static bool MatchesRequest(const CVessaMessage& request, const CVessaMessage& reply);

    // The name of a command: "????" for a number the table does not name,
    // "-" for the number of no command.
    static std::string GetCommandName(std::uint32_t command);
    // The first command from 0 to 363 whose name equals the text without
    // regard to case; 364 when none does.
    static std::uint32_t CommandOfName(const std::string& text);

private:
    // The long form of a command that travels in it (24, 174, 232, 233).
    bool CarriesLongPayload() const;

    std::uint32_t m_command = 0;
    std::uint16_t m_index1 = 0;
    std::uint16_t m_index2 = 0;
    std::uint16_t m_index3 = 0;
    std::uint8_t m_length = 0;
    std::array<std::uint8_t, kDataSize> m_data{};
};
