/*
 * Turns datagrams into frames and frames back into bytes, and converts 32-bit payload values,
 * which run low byte first, unlike the header words. Parse reads the nine header bytes, then works
 * out from the command, index3 and length how long the payload must be. Build makes no such check
 * and writes a disagreeing length as it stands.
 */
#include "support/controllers/SimCodec.h"

namespace simcodec {

bool IsBlockCommand(std::uint16_t command)
{
    static const std::uint16_t kBlocks[] = {177, 178, 181, 182, 220, 288, 289};
    for (std::uint16_t block : kBlocks)
        if (block == command)
            return true;
    return false;
}

bool Parse(const std::vector<std::uint8_t>& datagram, SFrame& frame)
{
    if (datagram.size() < 9)
        return false;
    auto word = [&](std::size_t at) { return std::uint16_t(datagram[at] * 256 + datagram[at + 1]); };
    frame.command = word(0);
    frame.index1 = word(2);
    frame.index2 = word(4);
    frame.index3 = word(6);
    frame.length = datagram[8];
    frame.payload.assign(datagram.begin() + 9, datagram.end());
    // The length counts bytes, or 512-byte units for block commands, so 2 there means 1,024. With
    // the long mark, index2 holds the byte count, which may exceed 255.
    std::size_t expected = frame.length;
    if (IsBlockCommand(frame.command))
        expected = std::size_t(frame.length) * 512;
    else if (frame.index3 == kLongMark && frame.length == kLongLength &&
             (frame.command == 24 || frame.command == 174 || frame.command == 233))
        expected = frame.index2;
    // On a mismatch the frame has already been overwritten; a datagram under 9 bytes leaves it
    // untouched.
    return frame.payload.size() == expected;
}

std::vector<std::uint8_t> Build(const SFrame& frame)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t word : {frame.command, frame.index1, frame.index2, frame.index3}) {
        bytes.push_back(std::uint8_t(word >> 8));
        bytes.push_back(std::uint8_t(word & 0xFF));
    }
    bytes.push_back(frame.length);
    bytes.insert(bytes.end(), frame.payload.begin(), frame.payload.end());
    return bytes;
}

std::vector<std::uint8_t> Little32(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

std::uint32_t ReadLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Too few bytes read as 0, which a caller cannot tell from a stored 0.
    if (bytes.size() < at + 4)
        return 0;
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

} // namespace simcodec
