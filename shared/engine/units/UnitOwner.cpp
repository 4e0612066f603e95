/*
 * Turns a fraction into DMX bytes within the limits of a channel range and passes them to
 * SetChannel, where the flag given to LevelToRangeValue is true for the coarse byte and false for
 * the fine one.
 */
#include "engine/units/UnitOwner.h"

#include "utils/fixtures/ChannelFunction.h"
#include "utils/fixtures/DmxLevels.h"

void CUnitOwner::WriteRange(const CChannelFunction& range, float fraction)
{
    if (range.IsDefined())
        SetChannel(range.GetOffset(), LevelToRangeValue(true, range.GetMin(), range.GetMax(), fraction));
}

void CUnitOwner::WriteRangePair(const CChannelFunction& coarse, const CChannelFunction& fine, float fraction)
{
    if (coarse.IsDefined())
        SetChannel(coarse.GetOffset(), LevelToRangeValue(true, coarse.GetMin(), coarse.GetMax(), fraction));
    if (fine.IsDefined())
        SetChannel(fine.GetOffset(), LevelToRangeValue(false, fine.GetMin(), fine.GetMax(), fraction));
}
