/*
 * Creates a clock mirror bound to the hub and wraps it as a slot.
 */
#include "proxy/astronomic/PrxAstronomicSlot.h"

#include "proxy/astronomic/PrxAstronomicClock.h"

CProxySlot MakeAstronomicClockProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxAstronomicClock(&hub));
}
