/*
 * Builds the personality library part and binds its life cycle to a slot of callbacks, which share
 * one raw pointer until destroy deletes it.
 */
#include "engine/personality/PersManagerSlot.h"

#include "engine/Engine.h"
#include "engine/personality/PersManager.h"

CPartSlot MakePersManagerSlot(CEngine& engine)
{
    auto* manager = new CPersManager(&engine, engine.GetHost().libraries);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, &engine] { manager->Initialise(engine.GetColourManager(), engine.GetGoboManager()); };
    slot.tick = [manager](double) { manager->Tick(); };
    slot.shutdown = [manager] { manager->Finalise(); };
    slot.destroy = [manager] { delete manager; };
    // Loading waits for the LoadLibrary event and goes through the engine's queue; other events do
    // nothing here.
    slot.react = [manager, &engine](EEngineEvent event, CEnginePart*, uint32_t) {
        if (event == EEngineEvent::LoadLibrary)
            manager->QueueLoad(engine.GetLibraryLoad());
    };
    return slot;
}
