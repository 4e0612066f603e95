/*
 * Routes a show control object to the selection that matches its object type. Select makes it the
 * whole selection of that kind and Deselect takes it out; the other two selections stay untouched.
 */
#include "engine/selection/ShowControlSelections.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/selection/SelectionAction.h"
#include "engine/selection/SelectionActionTask.h"
#include "engine/selection/SelectionActionlist.h"
#include "engine/vocabulary/ObjectType.h"

void CShowControlSelections::Select(CEnginePart* item) const
{
    if (!item)
        return;
    // The object type is what justifies the downcasts below, so a type may be listed only under
    // the class its objects really have. Actions of lists and of cues share one selection, as do
    // their tasks.
    switch (item->GetObjectType()) {
    case EObjectType::Actionlist:
        if (actionlists)
            actionlists->Set(static_cast<CActionlist*>(item));
        break;
    case EObjectType::Action:
    case EObjectType::CueAction:
        if (actions)
            actions->Set(static_cast<CAction*>(item));
        break;
    case EObjectType::ActionTask:
    case EObjectType::CueActionTask:
        if (tasks)
            tasks->Set(static_cast<CActionTask*>(item));
        break;
    default:
        break;
    }
}

void CShowControlSelections::Deselect(CEnginePart* item) const
{
    if (!item)
        return;
    // The type is read from the item itself, so Deselect must be called while the item is still
    // alive. The cases must match those in Select, or an object could be selected and never leave.
    switch (item->GetObjectType()) {
    case EObjectType::Actionlist:
        if (actionlists)
            actionlists->Remove(static_cast<CActionlist*>(item));
        break;
    case EObjectType::Action:
    case EObjectType::CueAction:
        if (actions)
            actions->Remove(static_cast<CAction*>(item));
        break;
    case EObjectType::ActionTask:
    case EObjectType::CueActionTask:
        if (tasks)
            tasks->Remove(static_cast<CActionTask*>(item));
        break;
    default:
        break;
    }
}
