/*
 * Scales or zeroes a level and forces the shutter flag; blackout is tested first, so it overrides
 * the master level.
 */
#include "engine/units/MasterControl.h"

void CMasterControl::ApplyMaster(float& level) const
{
    if (IsBlackout()) {
        level = 0.0f;
        return;
    }
    const float master = GetMasterLevel();
    if (master < 1.0f)
        level *= master;
}

void CMasterControl::ApplyBlackout(bool& closed) const
{
    if (IsBlackout())
        closed = true;
}
