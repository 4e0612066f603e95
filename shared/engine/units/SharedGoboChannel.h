#pragma once
#include <cstdint>

// What the run-time colour wheel asks the gobo unit about a DMX channel the
// two may share. The gobo unit implements it.
class CSharedGoboChannel
{
public:
    virtual ~CSharedGoboChannel() = default;
    // A gobo wheel uses the channel offset.
    virtual bool UsesChannelOffset(int32_t offset) const = 0;
    // The first wheel on the offset shows something other than the open gobo.
    virtual bool IsActiveOnChannel(int32_t offset) const = 0;
    // The first wheel on the offset selects the open gobo.
    virtual void OpenGoboOnChannel(int32_t offset) = 0;
};
