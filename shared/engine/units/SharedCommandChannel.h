#pragma once
#include <cstdint>
#include <set>

// What the command units (lamp, reset, display, stand alone, macro) ask a
// sibling unit of the same sub-fixture that may drive one of their DMX
// channels: a command unit that has no command of its own to show hands
// such a channel back to the sibling. The intensity, shutter, colour and
// gobo units implement it.
class CSharedCommandChannel
{
public:
    virtual ~CSharedCommandChannel() = default;
    // The unit drives at least one of the channel offsets.
    virtual bool UsesAnyChannel(const std::set<int32_t>& offsets) const = 0;
    // The unit shows something of its own on its channels: the dimmer below
    // full, the shutter closed or strobing, a colour or gobo selected.
    virtual bool IsBusy() const = 0;
    // Adds the channel offsets of the ranges the unit writes.
    virtual void GetChannelOffsets(std::set<int32_t>& offsets) const = 0;
    // Writes all the unit's channels again.
    virtual void Output() = 0;
};
