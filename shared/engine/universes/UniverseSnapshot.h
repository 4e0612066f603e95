#pragma once
#include "utils/net/IpAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The universe positions the network outputs serve, and the channels of one universe.
constexpr std::size_t kSnapshotUniverseCount = 70;
constexpr std::size_t kDmxChannelCount = 512;

// What the network outputs take of one universe position: its 512 levels
// and its output settings, as they stood at the end of an engine tick.
struct CUniverseOutput
{
    // A universe exists at this position; the other fields are defaults when not.
    bool present = false;
    bool artNetEnabled = false;
    bool sacnEnabled = false;
    // Sub-net in the high nibble, universe in the low nibble.
    std::uint8_t artNetSubnet = 0;
    std::int32_t sacnUniverse = 1;
    // Octets and port.
    CIpAddress artNetDestination;
    // DMX channels 1..512 at indexes 0..511.
    std::array<std::uint8_t, kDmxChannelCount> levels{};
};

// Universe positions 0..69 after one engine tick. A plain value: a copy
// shares nothing with the universes it was taken from.
struct CUniverseSnapshot
{
    // The number of universes, which may exceed the positions held here.
    std::uint32_t count = 0;
    // Counts the publications, starting at 1 with the first; 0 for a
    // snapshot that was never published.
    std::uint64_t serial = 0;
    std::array<CUniverseOutput, kSnapshotUniverseCount> universes{};
};
