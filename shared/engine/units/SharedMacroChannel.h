#pragma once
#include <cstdint>

// What the run-time colour wheel asks the macro unit about a DMX channel the
// two may share. The macro unit implements it.
class CSharedMacroChannel
{
public:
    virtual ~CSharedMacroChannel() = default;
    // The first "On" range of the macro wheel lies on the offset.
    virtual bool UsesFirstChannel(int32_t offset) const = 0;
    // When that range lies on the offset, the macro unit selects no macro.
    virtual void ReleaseChannel(int32_t offset) = 0;
};
