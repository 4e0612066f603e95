/*
 * Creates the command line's mirror with the hub as its way out.
 */
#include "proxy/commandline/PrxCommandLineSlot.h"

#include "proxy/commandline/PrxCommandLine.h"

CProxySlot MakeCommandLineProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxCommandLine(&hub));
}
