#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The controller's own reading and writing of the desk's datagrams, kept
// apart from the desk's code so that the simulator checks it instead of
// echoing it: a header of the command and three indexes (two bytes each,
// high byte first) and a length byte, then the payload.
namespace simcodec {

constexpr std::uint16_t kLongMark = 190;
constexpr std::uint8_t kLongLength = 239;

struct SFrame
{
    std::uint16_t command = 0;
    std::uint16_t index1 = 0;
    std::uint16_t index2 = 0;
    std::uint16_t index3 = 0;
    std::uint8_t length = 0;
    std::vector<std::uint8_t> payload;
};

// The commands whose payload is length x 512 bytes.
bool IsBlockCommand(std::uint16_t command);
// Parses a datagram of 9 bytes or more as the desk sends it; false for
// anything shorter or whose payload disagrees with its header.
bool Parse(const std::vector<std::uint8_t>& datagram, SFrame& frame);
// The datagram of a frame: the length byte as given, then the payload.
std::vector<std::uint8_t> Build(const SFrame& frame);

std::vector<std::uint8_t> Little32(std::uint32_t value);
std::uint32_t ReadLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at = 0);

} // namespace simcodec
