#include "proxy/programmer/PrxProgrammerSlot.h"

#include "proxy/ProxyCue.h"
#include "proxy/programmer/PrxProgrammer.h"

CProxySlot MakeProgrammerProxySlot(CProxy& hub)
{
    // The fixture-manager proxy is built earlier on the same level.
    auto* level = dynamic_cast<CProxyCue*>(&hub);
    return MakeProxySlot(new CPrxProgrammer(&hub, level ? level->GetFixtureManager() : nullptr));
}
