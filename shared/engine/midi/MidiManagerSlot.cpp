#include "engine/midi/MidiManagerSlot.h"

#include "engine/Engine.h"
#include "engine/midi/MidiManager.h"
#include "linux/PortMidiBackend.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_backendLock;
std::shared_ptr<CMidiBackend> g_backend;

std::shared_ptr<CMidiBackend> GetMidiBackend()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    return g_backend;
}

CPartSlot MakeSlot(CMidiManager* manager, std::shared_ptr<CMidiBackend> owned)
{
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager] { manager->Init(); };
    slot.tick = [manager](double seconds) { manager->Tick(seconds); };
    slot.shutdown = [manager] { manager->Shutdown(); };
    // The manager goes before the backend it reads.
    slot.destroy = [manager, owned] { delete manager; };
    return slot;
}

} // namespace

void SetMidiBackend(std::shared_ptr<CMidiBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    g_backend = std::move(backend);
}

CPartSlot MakeMidiManagerSlot(CEngine& engine)
{
    std::shared_ptr<CMidiBackend> backend = GetMidiBackend();
    if (!backend)
        backend = std::make_shared<CPortMidiBackend>();
    return MakeSlot(new CMidiManager(&engine, backend.get()), backend);
}

CPartSlot MakeMidiManagerSlot(CEngine& engine, CMidiBackend& backend)
{
    return MakeSlot(new CMidiManager(&engine, &backend), nullptr);
}
