#include "proxy/playbacks/PrxPlaybackSlot.h"

#include "proxy/playbacks/PrxPlaybackManager.h"

CProxySlot MakePlaybackManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxPlaybackManager(&hub));
}
