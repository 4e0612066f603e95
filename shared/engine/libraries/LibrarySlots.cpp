/*
 * Wraps the two library managers as engine slots that build, load and delete them. On the
 * LoadLibrary event both put their reading on the engine's load queue, so the order of the events
 * decides the order of loading.
 */
#include "engine/libraries/LibrarySlots.h"

#include "engine/Engine.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"

CPartSlot MakeColourManagerSlot(CEngine& engine)
{
    auto* colours = new CColourManager(&engine, engine.GetHost().libraries);
    CPartSlot slot;
    slot.object = colours;
    slot.part = colours;
    // The slot carries plain pointers; this function is what deletes the manager, so it must run
    // once.
    slot.destroy = [colours] { delete colours; };
    slot.react = [colours, &engine](EEngineEvent event, CEnginePart*, uint32_t) {
        if (event == EEngineEvent::LoadLibrary)
            colours->QueueLoad(engine.GetLibraryLoad());
    };
    return slot;
}

CPartSlot MakeGoboManagerSlot(CEngine& engine)
{
    auto* gobos = new CGoboManager(engine.GetHost().libraries.resourceDirectory);
    CPartSlot slot;
    slot.object = gobos;
    slot.destroy = [gobos] { delete gobos; };
    slot.react = [gobos, &engine](EEngineEvent event, CEnginePart*, uint32_t) {
        // After the colour libraries queued theirs.
        if (event == EEngineEvent::LoadLibrary)
            engine.GetLibraryLoad().AddStep([gobos] { gobos->Load(); });
    };
    return slot;
}
