/*
 * Picks the colour for a play state in one switch, so kUnknown (4) and any number outside the
 * states share the opaque grey default.
 */
#include "engine/dashboards/BaseDashboardPlayback.h"

CColourRgba CBaseDashboardPlayback::StateColour(int32_t state)
{
    switch (state) {
    case kPlaying:
        return CColourRgba(0, 255, 0, 255);
    case kPaused:
        return CColourRgba(255, 255, 0, 255);
    case kReleasing:
        return CColourRgba(255, 128, 0, 255);
    case kStopped:
        return CColourRgba(255, 0, 0, 255);
    default:
        return CColourRgba(127, 127, 127, 255);
    }
}
