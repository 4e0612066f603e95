/*
 * Creates the cue manager's mirror with the hub as its sender.
 */
#include "proxy/cues/PrxCueSlot.h"

#include "proxy/cues/PrxCueManager.h"

CProxySlot MakeCueManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxCueManager(&hub));
}
