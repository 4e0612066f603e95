/*
 * Splits a level into a high and a low byte and maps each through its own range; 0.5 gives 32767,
 * so the bytes are 127 and 255.
 */
#include "engine/units/ControlChannels.h"

#include "engine/units/DmxConversion.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/ChannelFunction.h"

void WriteControlChannels(CUnitOwner& owner, const CChannelFunction& coarse, const CChannelFunction& fine,
                          float level)
{
    uint8_t high = 0;
    uint8_t low = 0;
    SplitCoarseFine(level, high, low);
    if (coarse.IsDefined())
        owner.SetChannel(coarse.GetOffset(), coarse.ValueOfByte(high));
    if (fine.IsDefined())
        owner.SetChannel(fine.GetOffset(), fine.ValueOfByte(low));
}
