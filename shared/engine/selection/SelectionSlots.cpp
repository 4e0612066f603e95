/*
 * Builds the engine's slots for five selections. Each function allocates one selection and
 * captures its raw pointer in the slot's callbacks, through which the engine links, notifies,
 * unlinks and finally deletes it. The destroy callback holds the only delete, so it must run once
 * and after every other callback of that slot.
 */
#include "engine/selection/SelectionSlots.h"

#include "engine/Engine.h"
#include "engine/cues/Cue.h"
#include "engine/selection/SelectionCue.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionGroup.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/selection/SelectionPlayback.h"

CPartSlot MakeSelectionPaletteSlot(CEngine& engine)
{
    auto* selection = new CSelectionPalette(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    // There is no init callback because the palette manager attaches itself; shutdown only drops
    // that link, and the selection lives on until destroy.
    slot.shutdown = [selection] { selection->Detach(); };
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionGroupSlot(CEngine& engine)
{
    auto* selection = new CSelectionGroup(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    // The group manager is fetched when init runs, not when the slot is built. The engine is
    // captured by reference, so it must outlive the callback.
    slot.init = [selection, &engine] { selection->Init(engine.GetGroupManager()); };
    slot.shutdown = [selection] { selection->Close(); };
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionPlaybackSlot(CEngine& engine)
{
    auto* selection = new CSelectionPlayback(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionCuelistSlot(CEngine& engine)
{
    auto* selection = new CSelectionCuelist(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    slot.shutdown = [selection] { selection->Detach(); };
    // A deleted cuelist leaves the selection; the count follows.
    slot.react = [selection](EEngineEvent event, CEnginePart* subject, uint32_t) {
        // The manager translates the engine part into its cuelist, so the event has no effect
        // before a manager is attached or after Detach.
        if (event == EEngineEvent::ForgetCuelist && selection->GetManager())
            selection->Remove(selection->GetManager()->FromPart(subject));
    };
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionCueSlot(CEngine& engine)
{
    auto* selection = new CSelectionCue(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    slot.init = [selection, &engine] { selection->Bind(engine.GetCueManager()); };
    slot.shutdown = [selection] { selection->Unbind(); };
    // A cue on its way out: only its address is compared.
    slot.react = [selection](EEngineEvent event, CEnginePart* subject, uint32_t) {
        if (event != EEngineEvent::ForgetCue || !subject)
            return;
        // The selection is searched by address instead of casting the subject to a cue. Leaving
        // right after Remove matters, since the list has changed and the positions being walked no
        // longer hold.
        for (uint32_t position = 0; position < selection->GetCount(); ++position) {
            CCue* cue = selection->GetSelectedCue(position);
            if (static_cast<CEnginePart*>(cue) == subject) {
                selection->Remove(cue);
                return;
            }
        }
    };
    slot.destroy = [selection] { delete selection; };
    return slot;
}
