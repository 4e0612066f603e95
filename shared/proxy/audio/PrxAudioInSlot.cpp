/*
 * Creates an audio input mirror bound to the hub and wraps it as a slot.
 */
#include "proxy/audio/PrxAudioInSlot.h"

#include "proxy/audio/PrxAudioInManager.h"

CProxySlot MakeAudioInManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxAudioInManager(&hub));
}
