#include "engine/units/UnitOwner.h"

#include "engine/units/DmxConversion.h"
#include "utils/fixtures/ChannelFunction.h"

void CUnitOwner::WriteRange(const CChannelFunction& range, float fraction)
{
    if (range.IsDefined())
        SetChannel(range.GetOffset(), ScaleCoarseFine(true, range.GetMin(), range.GetMax(), fraction));
}

void CUnitOwner::WriteRangePair(const CChannelFunction& coarse, const CChannelFunction& fine, float fraction)
{
    if (coarse.IsDefined())
        SetChannel(coarse.GetOffset(), ScaleCoarseFine(true, coarse.GetMin(), coarse.GetMax(), fraction));
    if (fine.IsDefined())
        SetChannel(fine.GetOffset(), ScaleCoarseFine(false, fine.GetMin(), fine.GetMax(), fraction));
}
