#pragma once

class CChannelFunction;
class CPersWheel;
class CSharedCommandChannel;
class CUnitOwner;

// The output of a command unit whose control channel may carry the dimmer
// or the shutter as well (lamp, reset): the command range while a command
// runs; otherwise a sibling command (the lamp beside a reset) showing its
// own, the dimmer (when below full) and the shutter (when closed or
// strobing) get their channels back and write them. Every channel of the
// wheel left over then rests at its first idle span.
void OutputCommandChannels(CUnitOwner& owner, CPersWheel& wheel, const CChannelFunction& command,
                           CSharedCommandChannel* intensity, CSharedCommandChannel* shutter,
                           CSharedCommandChannel* sibling = nullptr);
