/*
 * Turns controller commands into datagrams and datagrams back into commands. A message is a
 * command, three indexes, a length byte and one payload area shared by three layouts: short data
 * counted in bytes, DMX frames counted in blocks, and a long form that keeps its byte count in the
 * second index. The setters fill the area together with the fields that describe it,
 * GetPayloadSize derives the real size from those fields, and Write and Equals build on that size.
 * Read goes the other way and rewrites the fields to fit what arrived.
 */
#include "engine/controllers/VessaMessage.h"

#include "engine/vessa/VessaRequest.h"

#include "utils/net/IpAddress.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstring>

namespace {

struct SCommandName
{
    std::uint32_t number;
    const char* name;
};

// The commands the protocol names; every other number prints "????".
constexpr SCommandName kCommandNames[] = {
    {0, "GetMac"},
    {1, "SetMac"},
    {2, "SetIp"},
    {3, "GetSubnet"},
    {4, "SetSubnet"},
    {5, "GetRouter"},
    {6, "SetRouter"},
    {7, "GetOem"},
    {8, "SetOem"},
    {9, "GetVersionFirmware"},
    {10, "GetVersionPcb"},
    {11, "GetPcbSerial"},
    {12, "SetPcbSerial"},
    {13, "GetDate"},
    {14, "SetDate"},
    {15, "GetTime"},
    {16, "SetTime"},
    {17, "GetLabel"},
    {18, "SetLabel"},
    {19, "GetCalibration"},
    {20, "SetCalibration"},
    {21, "FactoryDefaults"},
    {22, "Blink"},
    {23, "GetReferenceTime"},
    {24, "FirmwareUpload"},
    {25, "FirmwarePrepare"},
    {26, "FirmwareVerify"},
    {27, "FirmwareUpgrade"},
    {28, "SettingsGetDuplicate"},
    {29, "SettingsSetDuplicate"},
    {31, "SettingsSetUdpPort"},
    {70, "ShowControlGetCount"},
    {71, "ShowControlClear"},
    {73, "ShowControlAddTemplate"},
    {74, "ActionListGetSource"},
    {75, "ActionListGetEnable"},
    {76, "ActionListSetEnable"},
    {77, "ActionListGetCount"},
    {78, "ActionListAdd"},
    {79, "ActionAdd"},
    {80, "ActionGetLabel"},
    {81, "ActionSetLabel"},
    {82, "ActionGetCount"},
    {83, "ActionSetCount"},
    {84, "ActionGetType"},
    {85, "ActionSetType"},
    {86, "ActionGetColour"},
    {87, "ActionSetColour"},
    {88, "ActionGetTriggerType"},
    {89, "ActionSetTriggerType"},
    {90, "ActionGetTriggerValue"},
    {91, "ActionSetTriggerValue"},
    {92, "ActionGetTriggerFlank"},
    {93, "ActionSetTriggerFlank"},
    {94, "ActionTaskGetType"},
    {95, "ActionTaskSetType"},
    {96, "ActionTaskGetFeature"},
    {97, "ActionTaskSetFeature"},
    {98, "ActionTaskGetFunction"},
    {99, "ActionTaskSetFunction"},
    {100, "ActionTaskGetParameterType0"},
    {101, "ActionTaskSetParameterType0"},
    {102, "ActionTaskGetParameterString0"},
    {103, "ActionTaskSetParameterString0"},
    {104, "ActionTaskGetParameterType1"},
    {105, "ActionTaskSetParameterType1"},
    {106, "ActionTaskGetParameterString1"},
    {107, "ActionTaskSetParameterString1"},
    {112, "CueGetLabel"},
    {113, "CueSetLabel"},
    {114, "CueGetFade"},
    {115, "CueSetFade"},
    {116, "CueGetHold"},
    {117, "CueSetHold"},
    {118, "CueGetLinkForward"},
    {119, "CueSetLinkForward"},
    {120, "CueGetLinkBack"},
    {121, "CueSetLinkBack"},
    {122, "CueGetNonZeroData"},
    {123, "CueGetSection"},
    {124, "CueSetSection"},
    {125, "CueClearChannels"},
    {136, "RecorderGetMemories"},
    {137, "RecorderSetMemories"},
    {179, "GpiGetAll"},
    {204, "GetVersionProtocol"},
    {205, "Orbisk"},
    {241, "SettingsGetArtnetDestination"},
    {280, "SettingsSetTcpPort"},
    {296, "ResetUnit"},
};

// The text form is a command name of exactly five characters followed by at most three payload
// bytes.
constexpr std::size_t kTextFormSize = 5;
constexpr std::size_t kMaxTextFormPayload = 3;
constexpr std::uint32_t kLastNamedCommand = 363;

// These commands use the long layout only when written; Read takes their payload as short data.
bool IsLongFormCommandSent(std::uint32_t command)
{
    return command == 24 || command == 174 || command == 233;
}

// The one command for which Read also accepts the long layout.
constexpr std::uint32_t kConsoleCueGetBlock = 232;

// Header fields travel high byte first: 0x1234 goes out as 0x12, 0x34. Bits above the low 16 are
// dropped.
void PutBig16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

std::uint16_t GetBig16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

} // namespace

CVessaMessage::CVessaMessage(std::uint32_t command, std::uint16_t index1, std::uint16_t index2, std::uint16_t index3)
    : m_command(command)
    , m_index1(index1)
    , m_index2(index2)
    , m_index3(index3)
{
}

// Data beyond kMaxShortData is cut off without notice, and a null pointer gives an empty payload.
// Bytes past the new length keep their earlier content, so m_length decides what is valid.
void CVessaMessage::SetData(const std::uint8_t* bytes, std::size_t count)
{
    count = bytes ? std::min(count, kMaxShortData) : 0;
    if (count)
        std::memcpy(m_data.data(), bytes, count);
    m_length = static_cast<std::uint8_t>(count);
}

void CVessaMessage::SetDataFromBytes(const std::vector<std::uint8_t>& bytes)
{
    SetData(bytes.data(), bytes.size());
}

void CVessaMessage::SetText(const std::string& text)
{
    SetData(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // A text ends in a zero byte the length does not count.
    m_data[m_length] = 0;
}

// Copies every block a frame can have, so the caller must supply kMaxDmxBlocks full blocks. The
// length then counts blocks, not bytes, which holds only when the command is a DMX block command;
// with another command GetPayloadSize would read it as a byte count.
void CVessaMessage::SetDmxData(const std::uint8_t* bytes)
{
    std::memcpy(m_data.data(), bytes, kMaxDmxBlocks * kDmxBlockSize);
    m_length = kMaxDmxBlocks;
}

// The length byte cannot hold such a count, so the second index carries it, and the third index
// and the length byte take fixed marks that IsLongForm looks for. Whatever the constructor put in
// those two indexes is lost.
void CVessaMessage::SetLongData(const std::uint8_t* bytes, std::size_t count)
{
    count = bytes ? std::min(count, kMaxLongData) : 0;
    if (count)
        std::memcpy(m_data.data(), bytes, count);
    m_index2 = static_cast<std::uint16_t>(count);
    m_index3 = kLongFormMark;
    m_length = kLongFormLength;
}

// Low byte first, unlike the header: 0x01020304 is stored as 04 03 02 01.
void CVessaMessage::SetUnsigned32(std::uint32_t number)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                                   static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    SetData(bytes, sizeof bytes);
}

// Six bytes of mixed order: the four octets as an address is read, then the port low byte first.
// Port 16945 (0x4231) is stored as 0x31, 0x42.
void CVessaMessage::SetAddressRecord(const CIpAddress& address)
{
    const std::uint32_t octets = address.GetHostOrder();
    const std::uint16_t port = address.GetPort();
    const std::uint8_t bytes[6] = {static_cast<std::uint8_t>(octets >> 24), static_cast<std::uint8_t>(octets >> 16),
                                   static_cast<std::uint8_t>(octets >> 8),  static_cast<std::uint8_t>(octets),
                                   static_cast<std::uint8_t>(port),         static_cast<std::uint8_t>(port >> 8)};
    SetData(bytes, sizeof bytes);
}

// Stops at the first zero byte and does not look at m_length, which is why SetText and the short
// and text reads put a zero behind their data.
std::string CVessaMessage::GetText() const
{
    const auto end = std::find(m_data.begin(), m_data.end(), std::uint8_t{0});
    return std::string(m_data.begin(), end);
}

// Zero also stands for a payload that is not four bytes long, so a caller that must tell the two
// apart has to look at the length.
std::uint32_t CVessaMessage::GetUnsigned32() const
{
    if (m_length != 4)
        return 0;
    return static_cast<std::uint32_t>(m_data[0]) | (static_cast<std::uint32_t>(m_data[1]) << 8) |
           (static_cast<std::uint32_t>(m_data[2]) << 16) | (static_cast<std::uint32_t>(m_data[3]) << 24);
}

CIpAddress CVessaMessage::GetAddressRecord() const
{
    CIpAddress address;
    // A payload of another size yields a default-constructed address.
    if (m_length != 6)
        return address;
    address.SetHostOrder((static_cast<std::uint32_t>(m_data[0]) << 24) | (static_cast<std::uint32_t>(m_data[1]) << 16) |
                         (static_cast<std::uint32_t>(m_data[2]) << 8) | static_cast<std::uint32_t>(m_data[3]));
    address.SetPort(static_cast<std::uint16_t>(m_data[4] | (m_data[5] << 8)));
    return address;
}

// For these commands the length byte counts blocks, which changes how a message is sized, written
// and read.
bool CVessaMessage::IsDmxBlockCommand(std::uint32_t command)
{
    switch (command) {
    case 177:
    case 178:
    case 181:
    case 182:
    case 220:
    case 288:
    case 289:
        return true;
    default:
        return false;
    }
}

bool CVessaMessage::IsLongForm() const
{
    return m_index3 == kLongFormMark && m_length == kLongFormLength;
}

// The marks alone are not enough: another command may hold the same values in its index and
// length, and its payload must still be sized by the length byte.
bool CVessaMessage::CarriesLongPayload() const
{
    return IsLongForm() && (IsLongFormCommandSent(m_command) || m_command == kConsoleCueGetBlock);
}

std::size_t CVessaMessage::GetPayloadSize() const
{
    // A DMX block never travels with more than two blocks, nor a long form
    // with more than its 1074 bytes: either would reach past the payload area.
    if (IsDmxBlock())
        return std::min<std::size_t>(m_length, kMaxDmxBlocks) * kDmxBlockSize;
    if (CarriesLongPayload())
        return std::min<std::size_t>(m_index2, kMaxLongData);
    return m_length;
}

// The buffer must have room for the header and the whole payload. Count fields are written from
// the clamped payload size, so the header agrees with the bytes behind it: a DMX message with
// length 5 goes out with 2 blocks and says 2.
std::size_t CVessaMessage::Write(std::uint8_t* buffer) const
{
    const std::size_t payload = GetPayloadSize();
    // The command is held in 32 bits, but only its low 16 travel.
    PutBig16(buffer, m_command & 0xFFFFu);
    PutBig16(buffer + 2, m_index1);
    PutBig16(buffer + 4, CarriesLongPayload() ? payload : m_index2);
    PutBig16(buffer + 6, m_index3);
    buffer[8] = IsDmxBlock() ? static_cast<std::uint8_t>(payload / kDmxBlockSize) : m_length;
    if (payload)
        std::memcpy(buffer + kHeaderSize, m_data.data(), payload);
    return kHeaderSize + payload;
}

std::vector<std::uint8_t> CVessaMessage::ToBytes() const
{
    std::vector<std::uint8_t> bytes(GetWireLength());
    Write(bytes.data());
    return bytes;
}

// Returns false only for a null pointer or fewer than five bytes, and then leaves the message as
// it was. Otherwise the message is reset first, so nothing of its earlier content shows through.
bool CVessaMessage::Read(const std::uint8_t* bytes, std::size_t count)
{
    if (!bytes || count < kTextFormSize)
        return false;
    *this = CVessaMessage();
    // Too short for a header, so it can only be the text form. This return also keeps the
    // subtraction of the header size below from wrapping.
    if (count < kHeaderSize)
        return ReadText(bytes, count);

    m_command = GetBig16(bytes);
    m_index1 = GetBig16(bytes + 2);
    m_index2 = GetBig16(bytes + 4);
    m_index3 = GetBig16(bytes + 6);
    m_length = bytes[8];
    const std::uint8_t* payload = bytes + kHeaderSize;
    const std::size_t received = std::min(count, kMaxDatagram) - kHeaderSize;

    // A declared payload is never taken beyond what arrived nor beyond the
    // payload area; the fields then say what was taken, and what did not
    // arrive reads as zeros.
    if (IsDmxBlock()) {
        // Any block count other than 1 or 2 is not believed; the long limit then caps the copy,
        // and the bytes that arrived settle the count.
        const std::size_t declared =
            m_length == 1 || m_length == 2 ? m_length * kDmxBlockSize : kMaxLongData;
        const std::size_t taken = std::min({declared, received, kDataSize});
        std::memcpy(m_data.data(), payload, taken);
        // Rounds up, so a partly received block counts as a whole one: one block and one byte give
        // 2, the rest of the second reading as zeros.
        const std::size_t blocks = (taken + kDmxBlockSize - 1) / kDmxBlockSize;
        m_length = static_cast<std::uint8_t>(std::min(blocks, kMaxDmxBlocks));
        return true;
    }
    if (m_command == kConsoleCueGetBlock) {
        if (IsLongForm()) {
            const std::size_t taken = std::min({std::size_t{m_index2}, received, kDataSize});
            std::memcpy(m_data.data(), payload, taken);
            m_index2 = static_cast<std::uint16_t>(taken);
        }
        return true;
    }
    // The declared length is ignored here: a header that says 10 with 4 bytes behind it gives a
    // length of 4.
    const std::size_t taken = std::min(received, kMaxShortData);
    std::memcpy(m_data.data(), payload, taken);
    m_data[taken] = 0;
    m_length = static_cast<std::uint8_t>(taken);
    return true;
}

// Splits the bytes into name and payload: "blink12" becomes command 22 with the payload "12" and
// length 2. An unknown name still returns true, with kNoCommand as the command, so callers must
// check for that.
bool CVessaMessage::ReadText(const std::uint8_t* bytes, std::size_t count)
{
    if (!bytes || count < kTextFormSize)
        return false;
    *this = CVessaMessage();
    m_command = CommandOfName(std::string(reinterpret_cast<const char*>(bytes), kTextFormSize));
    const std::size_t taken = std::min(count - kTextFormSize, kMaxTextFormPayload);
    std::memcpy(m_data.data(), bytes + kTextFormSize, taken);
    m_data[taken] = 0;
    m_length = static_cast<std::uint8_t>(taken);
    return true;
}

// Equal means the same command, indexes, length and payload; leftover bytes behind the payload do
// not count.
bool CVessaMessage::Equals(const CVessaMessage& a, const CVessaMessage& b)
{
    if (a.m_command != b.m_command || a.m_index1 != b.m_index1 || a.m_index2 != b.m_index2 ||
        a.m_index3 != b.m_index3 || a.m_length != b.m_length)
        return false;
    // The whole payload of the message's form: two DMX frames or long
    // transfers that differ only past their length byte are not the same.
    const std::size_t size = std::max<std::size_t>(a.GetPayloadSize(), a.m_length);
    return std::memcmp(a.m_data.data(), b.m_data.data(), std::min(size, kDataSize)) == 0;
}

// Decides whether a reply answers a request. Command and all three indexes must agree; the payload
// is compared only when both have the same nonzero length. A 4-byte request is thus answered by an
// empty reply, but not by one with 4 different bytes.
bool CVessaMessage::MatchesRequest(const CVessaMessage& request, const CVessaMessage& reply)
{
    constexpr std::uint32_t kFirmwareVerify = 26;
    if (request.m_command != reply.m_command || request.m_index1 != reply.m_index1 ||
        request.m_index2 != reply.m_index2 || request.m_index3 != reply.m_index3)
        return false;
    if (request.m_length == 0 || request.m_command == kFirmwareVerify)
        return true;
    // A reply of another length carries something other than an echo of the request, so there is
    // nothing to compare.
    if (reply.m_length != request.m_length)
        return true;
    return std::memcmp(request.m_data.data(), reply.m_data.data(), request.m_length) == 0;
}

std::string CVessaMessage::GetCommandName(std::uint32_t command)
{
    if (command == kNoCommand)
        return "-";
    for (const SCommandName& entry : kCommandNames)
        if (entry.number == command)
            return entry.name;
    return "????";
}

std::uint32_t CVessaMessage::CommandOfName(const std::string& text)
{
    // The table is in ascending order, so its first match is the lowest number.
    for (const SCommandName& entry : kCommandNames)
        if (entry.number <= kLastNamedCommand && CompareNoCase(entry.name, text) == 0)
            return entry.number;
    return kNoCommand;
}

// The data goes in as short data, so anything beyond kMaxShortData is cut.
CVessaMessage CVessaMessage::OfRequest(const CVessaRequest& request)
{
    CVessaMessage message(request.GetCommand(), request.GetIndex1(), request.GetIndex2(), request.GetIndex3());
    message.SetDataFromBytes(request.GetData());
    return message;
}
