#include "proxy/selection/PrxSelectionSlots.h"

#include "proxy/ProxyCue.h"
#include "proxy/Subject.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionCue.h"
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
    auto* selection = new CPrxSelectionPlayback(&hub);
    if (auto* cue = dynamic_cast<CProxyCue*>(&hub))
        selection->SetSource(cue->GetPlaybackManager());
    return MakeProxySlot(selection);
}

CProxySlot MakeSelectionCueProxySlot(CProxy& hub)
{
    auto* selection = new CPrxSelectionCue(&hub);
    // The cue-manager proxy, built before, is the source when it offers one.
    if (auto* personality = dynamic_cast<CProxyPersonality*>(&hub))
        selection->SetSource(dynamic_cast<const CPrxCueSource*>(personality->GetSlot(EProxySlot::CueManager).subject));
    return MakeProxySlot(selection);
}
