#include "proxy/backups/PrxBackupSlot.h"

#include "engine/Engine.h"
#include "proxy/Proxy.h"
#include "proxy/backups/PrxBackupManager.h"

CProxySlot MakeBackupManagerProxySlot(CProxy& hub)
{
    // The common folder is fixed when the engine is built.
    CEngine* engine = hub.GetEngine();
    auto* manager = new CPrxBackupManager(&hub, engine ? engine->GetHost().libraries.commonDirectory : "");
    CProxySlot slot = MakeProxySlot(manager);
    // Both object types go through Receive, which routes type 112 to the mirrors.
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    return slot;
}
