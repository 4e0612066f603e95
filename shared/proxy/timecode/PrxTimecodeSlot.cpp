/*
 * Builds the timecode mirror with the hub it sends through.
 */
#include "proxy/timecode/PrxTimecodeSlot.h"

#include "proxy/timecode/PrxTimecodeManager.h"

CProxySlot MakeTimecodeManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxTimecodeManager(&hub));
}
