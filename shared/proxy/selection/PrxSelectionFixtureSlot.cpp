#include "proxy/selection/PrxSelectionFixtureSlot.h"

#include "proxy/ProxyCue.h"
#include "proxy/selection/PrxSelectionFixture.h"

CProxySlot MakeSelectionFixtureProxySlot(CProxy& hub)
{
    // The fixture-manager proxy is built earlier on the same level.
    auto* level = dynamic_cast<CProxyCue*>(&hub);
    return MakeProxySlot(new CPrxSelectionFixture(&hub, level ? level->GetFixtureManager() : nullptr));
}
