#include "proxy/playbacks/PrxPlaybackSlot.h"

#include "proxy/ProxyPersonality.h"
#include "proxy/Subject.h"
#include "proxy/playbacks/PrxCuelistLookup.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

CProxySlot MakePlaybackManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxPlaybackManager(&hub);
    // The cue-manager proxy, built before, finds the playbacks' cuelists
    // when it offers the lookup.
    if (auto* personality = dynamic_cast<CProxyPersonality*>(&hub))
        manager->SetCuelistLookup(
            dynamic_cast<const CPrxCuelistLookup*>(personality->GetSlot(EProxySlot::CueManager).subject));
    return MakeProxySlot(manager);
}
