#pragma once
#include "engine/universes/UniverseSnapshot.h"

#include <array>
#include <cstdint>

// The DMX ports of one connected controller, as the universes drive them.
// The controller drivers implement it; the universes call it on the engine
// thread only, and never after the controller manager has told the universe
// manager to forget the controller.
class CVessaPorts
{
public:
    virtual ~CVessaPorts() = default;
    // The number of DMX ports; port indexes at or above it are ignored.
    virtual std::uint32_t GetDmxPortCount() const = 0;
    // The 512 levels for one port, sent on the driver's next period.
    virtual void SetPortLevels(std::uint32_t port, const std::array<std::uint8_t, kDmxChannelCount>& levels) = 0;
    // Whether the port's levels are driven by the desk.
    virtual void SetPortMaster(std::uint32_t port, bool master) = 0;
};
