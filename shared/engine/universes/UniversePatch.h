#pragma once
#include <cstdint>
#include <functional>

// The patched fixtures as the universes count their occupancy: the fixture
// manager implements it and attaches itself to the universe manager.
class CUniversePatch
{
public:
    virtual ~CUniversePatch() = default;
    // Calls `visit` with the start channel (1-based) and the footprint of
    // every patched fixture whose address names the universe position.
    virtual void VisitRanges(std::int32_t universe,
                             const std::function<void(std::uint32_t start, std::uint32_t count)>& visit) const = 0;
};
