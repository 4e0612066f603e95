#include "proxy/selection/PrxSelectionSlots.h"

#include "proxy/ProxyCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionPlayback.h"

CProxySlot MakeSelectionCuelistProxySlot(CProxy& hub)
{
    auto* selection = new CPrxSelectionCuelist(&hub);
    // The cue-manager proxy, built before it, is the list it refers to.
    if (auto* cue = dynamic_cast<CProxyCue*>(&hub))
        selection->SetSource(cue->GetCueManager());
    return MakeProxySlot(selection);
}

CProxySlot MakeSelectionPlaybackProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionPlayback(&hub));
}
