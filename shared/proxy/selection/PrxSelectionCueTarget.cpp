/*
 * Moves the cue-target selection to a neighbour of its first selected target in a cuelist,
 * wrapping at both ends, so that a selection of several collapses to a single target.
 */
#include "proxy/selection/PrxSelectionCueTarget.h"

#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"

int32_t CPrxSelectionCueTarget::FirstPosition(const CPrxCuelist& cuelist) const
{
    const CPrxCueTargetItem* first = GetItem(0);
    if (!first)
        return -1;
    for (uint32_t position = 0; position < cuelist.GetCountTarget(); ++position)
        if (static_cast<const CPrxCueTargetItem*>(cuelist.GetTarget(position)) == first)
            return static_cast<int32_t>(position);
    return -1;
}

void CPrxSelectionCueTarget::SelectNext(const CPrxCuelist* cuelist)
{
    if (!cuelist || cuelist->GetCountTarget() == 0)
        return;
    const int32_t count = static_cast<int32_t>(cuelist->GetCountTarget());
    const int32_t position = FirstPosition(*cuelist);
    // With 5 targets, position 4 wraps to 0 because 4 + 1 >= 5, and -1 starts at 0 as well.
    const int32_t next = position < 0 || position + 1 >= count ? 0 : position + 1;
    Set(cuelist->GetTarget(static_cast<uint32_t>(next)));
}

void CPrxSelectionCueTarget::SelectPrevious(const CPrxCuelist* cuelist)
{
    if (!cuelist || cuelist->GetCountTarget() == 0)
        return;
    const int32_t count = static_cast<int32_t>(cuelist->GetCountTarget());
    const int32_t position = FirstPosition(*cuelist);
    // With 5 targets, positions 0 and -1 both give 4, and position 3 gives 2.
    const int32_t previous = position <= 0 ? count - 1 : position - 1;
    Set(cuelist->GetTarget(static_cast<uint32_t>(previous)));
}
