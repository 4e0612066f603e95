#pragma once
#include "support/controllers/SimCodec.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

// A controller's DMX reception: the DmxOutput datagrams (182) the desk
// sends, one or two universes of 512 levels from the block in byte 2 of
// the header. Each universe keeps its last frame, when it arrived and how
// many arrived; every datagram is logged in order of arrival.
namespace simdmx {

struct SUniverse
{
    std::array<std::uint8_t, 512> levels{};
    std::chrono::steady_clock::time_point arrived{};
    std::size_t count = 0;
};

struct SArrival
{
    std::uint16_t block = 0;  // the first universe the datagram carried
    std::size_t size = 0;     // the datagram's bytes, header included
    std::chrono::steady_clock::time_point time{};
};

struct SReception
{
    std::map<std::uint16_t, SUniverse> universes;
    std::vector<SArrival> arrivals;
    std::size_t refused = 0; // datagrams whose length or size did not fit
};

constexpr std::uint16_t kDmxOutput = 182;

// Takes one 182 frame of a datagram of the given size.
void Receive(SReception& reception, const simcodec::SFrame& frame, std::size_t datagramSize);

} // namespace simdmx
