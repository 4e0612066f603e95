#include "proxy/selection/PrxSelectionSlots.h"

#include "proxy/ProxyCue.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionPlayback.h"

CProxySlot MakeSelectionCuelistProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionCuelist(&hub));
}

CProxySlot MakeSelectionPlaybackProxySlot(CProxy& hub)
{
    auto* selection = new CPrxSelectionPlayback(&hub);
    if (auto* cue = dynamic_cast<CProxyCue*>(&hub))
        selection->SetSource(cue->GetPlaybackManager());
    return MakeProxySlot(selection);
}

CProxySlot MakeSelectionCueProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionCue(&hub));
}
