#include "engine/controllers/VessaManagerSlot.h"

#include "engine/Engine.h"
#include "engine/controllers/VessaManager.h"

CPartSlot MakeVessaManagerSlot(CEngine& engine)
{
    auto* manager = new CVessaManager(&engine, engine.GetHost().controllers);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.receive = [manager](const CMacro& macro) { manager->OnMacro(macro); };
    slot.init = [manager] { manager->Init(); };
    slot.tick = [manager](double seconds) { manager->Tick(static_cast<float>(seconds)); };
    slot.shutdown = [manager] { manager->Close(); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}
