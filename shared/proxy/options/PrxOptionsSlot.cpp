/*
 * Builds the options proxy on the heap and wraps it in a slot.
 */
#include "proxy/options/PrxOptionsSlot.h"

#include "proxy/options/PrxOptions.h"

CProxySlot MakeOptionsProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxOptions(&hub));
}
