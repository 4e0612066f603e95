#pragma once
#include "utils/time/Time.h"

#include <array>
#include <cstdint>

// The last DMX packet received for one Art-Net universe.
struct CArtNetSlot
{
    // Time of day at which it arrived.
    CTime time;
    // The sender's IPv4 address, first octet first, and UDP port.
    std::array<std::uint8_t, 4> source{};
    std::uint16_t sourcePort = 0;
    std::uint8_t sequence = 0;
    // Channel 1 first.
    std::array<std::uint8_t, 512> levels{};
};

// The received-universe data the Art-Net part shares with its proxy: one
// slot per Art-Net universe 0..255, zeroed at construction.
class CBaseArtNetManager
{
public:
    static constexpr unsigned kUniverseCount = 256;
    static constexpr unsigned kChannelCount = 512;

    CBaseArtNetManager() = default;
    virtual ~CBaseArtNetManager() = default;

    // The level of a channel (0-based) of a universe; 0 for any index out of range.
    std::uint8_t GetLevel(unsigned universe, unsigned channel) const;
    const CArtNetSlot& GetSlot(unsigned universe) const { return m_slots[universe % kUniverseCount]; }

protected:
    CArtNetSlot& SlotAt(unsigned universe) { return m_slots[universe % kUniverseCount]; }

private:
    std::array<CArtNetSlot, kUniverseCount> m_slots{};
};
