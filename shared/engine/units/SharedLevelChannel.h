#pragma once
#include <cstdint>

// What the prism unit and the run-time gobo wheel ask the frost and focus
// units: whether the channel of their first slot belongs to them. The frost
// unit and the linear units implement it.
class CSharedLevelChannel
{
public:
    virtual ~CSharedLevelChannel() = default;
    // The unit's wheel uses the offset; false without a wheel.
    virtual bool UsesChannel(int32_t offset) const = 0;
};
