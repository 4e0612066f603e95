#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// Where a fixture sits in the DMX output: the position of its universe in the
// universe manager (0 = first universe) and its first channel (1..512).
// A plain record: arguments carry it inside their value area and compare that
// area byte for byte, so the byte between the two fields is a named field that
// always holds 0.
class CFixtureAddress
{
public:
    CFixtureAddress() = default;
    CFixtureAddress(uint8_t universe, uint16_t startChannel) : m_universe(universe), m_startChannel(startChannel) {}

    uint8_t GetUniverse() const { return m_universe; }
    uint16_t GetStartChannel() const { return m_startChannel; }
    void SetUniverse(uint8_t universe) { m_universe = universe; }
    void SetStartChannel(uint16_t startChannel) { m_startChannel = startChannel; }

    bool operator==(const CFixtureAddress& other) const
    {
        return m_universe == other.m_universe && m_startChannel == other.m_startChannel;
    }

private:
    uint8_t m_universe = 0;
    uint8_t m_reserved = 0;
    uint16_t m_startChannel = 1;
};

static_assert(std::is_trivially_copyable_v<CFixtureAddress>);
static_assert(std::has_unique_object_representations_v<CFixtureAddress>, "no padding inside an argument's value area");
static_assert(sizeof(CFixtureAddress) == 4);

// The universe counted from 1 and the start channel: "%u:%u", or "%02u:%03u"
// when padded (universe 0, channel 1 gives 1:1, padded 01:001).
std::string DmxAddressToText(const CFixtureAddress& address, bool padded);

// Reads "universe:channel" or "universe.channel", the universe counted from 1.
// The text is split at every "." and ":"; each of the first five pieces must
// be a whole decimal integer with an optional sign. The first piece less one
// becomes the universe (kept in 8 bits, so 0 gives 255), the second the start
// channel (kept in 16 bits); without a second piece the channel stays. On any
// piece that is not a number the address is left unchanged and false returned.
bool DmxAddressFromText(CFixtureAddress& address, const std::string& text);
