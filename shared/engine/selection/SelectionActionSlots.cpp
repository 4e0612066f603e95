/*
 * Builds the three show control selections and wraps each in a slot that carries its later steps.
 * The factory only allocates; init links the selection to the managers, and destroy deletes it.
 * The selections form a chain, tasks reading the action selection and actions reading the
 * actionlist selection.
 */
#include "engine/selection/SelectionActionSlots.h"

#include "engine/Engine.h"
#include "engine/selection/SelectionAction.h"
#include "engine/selection/SelectionActionTask.h"
#include "engine/selection/SelectionActionlist.h"

CPartSlot MakeSelectionActionlistSlot(CEngine& engine)
{
    auto* selection = new CSelectionActionlist(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    // The pointer is captured by value because the local is gone when this runs; the engine is
    // captured by reference and must still exist then. The manager is fetched at init, not when
    // the slot is made.
    slot.init = [selection, &engine] { selection->Link(engine.GetActionManager()); };
    // This is the one place that frees the selection, so it may run only once, and the slot's
    // other pointers dangle afterwards.
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionActionSlot(CEngine& engine)
{
    auto* selection = new CSelectionAction(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    slot.init = [selection, &engine] {
        selection->Link(engine.GetActionManager(), engine.GetCueManager(), engine.GetSelectionActionlist());
    };
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CPartSlot MakeSelectionActionTaskSlot(CEngine& engine)
{
    auto* selection = new CSelectionActionTask(&engine);
    CPartSlot slot;
    slot.object = selection;
    slot.part = selection;
    slot.init = [selection, &engine] {
        selection->Link(engine.GetActionManager(), engine.GetCueManager(), engine.GetSelectionAction());
    };
    slot.destroy = [selection] { delete selection; };
    return slot;
}

CShowControlSelections ShowControlSelectionsOf(const CEngine& engine)
{
    CShowControlSelections selections;
    selections.actionlists = engine.GetSelectionActionlist();
    selections.actions = engine.GetSelectionAction();
    selections.tasks = engine.GetSelectionActionTask();
    return selections;
}
