/*
 * Wraps a new recorder mirror for the hub in a slot.
 */
#include "proxy/dumper/PrxDumperSlot.h"

#include "proxy/dumper/PrxDumper.h"

CProxySlot MakeDumperProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxDumper(&hub));
}
