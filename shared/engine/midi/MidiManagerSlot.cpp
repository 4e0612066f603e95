/*
 * Wraps a new MIDI manager in a part slot whose callbacks forward to it, so whoever holds the slot
 * drives the manager and finally deletes it.
 */
#include "engine/midi/MidiManagerSlot.h"

#include "engine/Engine.h"
#include "engine/midi/MidiManager.h"
#include "linux/PortMidiBackend.h"

#include <memory>

namespace {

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

CPartSlot MakeMidiManagerSlot(CEngine& engine)
{
    // The copy held by the slot's destroy callback keeps this backend alive after the function
    // returns.
    auto backend = std::make_shared<CPortMidiBackend>();
    return MakeSlot(new CMidiManager(&engine, backend.get()), backend);
}

CPartSlot MakeMidiManagerSlot(CEngine& engine, CMidiBackend& backend)
{
    // No owner is passed: destroy deletes the manager alone.
    return MakeSlot(new CMidiManager(&engine, &backend), nullptr);
}
