#pragma once

class CChannelFunction;
class CUnitOwner;

// Writes a level 0..1 as 16 bits on the "Control" (coarse) and "Control LSB"
// (fine) ranges, each only when defined; a level beyond 0..1 writes the
// nearer end.
void WriteControlChannels(CUnitOwner& owner, const CChannelFunction& coarse, const CChannelFunction& fine,
                          float level);
