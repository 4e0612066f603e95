#pragma once
#include <cstdint>
#include <set>

// What the shutter unit asks the macro unit about a DMX channel the two may
// share. The macro unit implements it.
class CSharedShutterMacro
{
public:
    virtual ~CSharedShutterMacro() = default;
    // The macro wheel uses one of the offsets.
    virtual bool UsesAnyChannelOffset(const std::set<int32_t>& offsets) const = 0;
    // A macro is selected (the macro value is not 0).
    virtual bool HasMacro() const = 0;
    // Writes the macro unit's channels.
    virtual void OutputMacro() = 0;
};
