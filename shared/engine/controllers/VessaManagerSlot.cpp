/*
 * Holds one host description for the whole process behind a mutex and builds the engine slot whose
 * callbacks all drive a single controller manager.
 */
#include "engine/controllers/VessaManagerSlot.h"

#include "engine/Engine.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"

#include <mutex>

namespace {

std::mutex g_hostLock;
CVessaHost g_host;

} // namespace

void SetVessaHost(const CVessaHost& host)
{
    std::lock_guard<std::mutex> lock(g_hostLock);
    g_host = host;
}

CVessaHost GetVessaHost()
{
    std::lock_guard<std::mutex> lock(g_hostLock);
    return g_host;
}

CPartSlot MakeVessaManagerSlot(CEngine& engine)
{
    // The lambdas below capture this raw pointer and destroy deletes it, so no other callback may
    // run after destroy.
    auto* manager = new CVessaManager(&engine, GetVessaHost());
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
