/*
 * Creates the action-manager proxy and the three selection mirrors, and wraps each in a slot for
 * the hub. The selections look up the managers in the hub as they are made, so the hub must
 * already hold those proxies by then.
 */
#include "proxy/actions/PrxActionSlots.h"

#include "engine/Macro.h"
#include "proxy/ProxyCue.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/cues/PrxCueManager.h"

namespace {

CPrxActionManager* ManagerOf(CProxy& hub)
{
    // A hub of another class than CProxyCue gives null here, and the selection is then built
    // without a manager.
    auto* cue = dynamic_cast<CProxyCue*>(&hub);
    return cue ? cue->GetActionManager() : nullptr;
}

// The cue-manager proxy, built before the selections, gives them the
// actions of cues.
const CPrxCueActionSource* CueActionsOf(CProxy& hub)
{
    auto* cue = dynamic_cast<CProxyCue*>(&hub);
    return cue ? cue->GetCueManager() : nullptr;
}

} // namespace

CProxySlot MakeActionManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxActionManager(&hub);
    CProxySlot slot;
    // Both lambdas capture the same raw pointer, so handle must not be called once destroy has
    // run.
    slot.object = manager;
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}

CProxySlot MakeSelectionActionlistProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionActionlist(&hub, ManagerOf(hub)));
}

CProxySlot MakeSelectionActionProxySlot(CProxy& hub)
{
    auto* selection = new CPrxSelectionAction(&hub, ManagerOf(hub));
    selection->SetCueSource(CueActionsOf(hub));
    return MakeProxySlot(selection);
}

CProxySlot MakeSelectionActionTaskProxySlot(CProxy& hub)
{
    auto* selection = new CPrxSelectionActionTask(&hub, ManagerOf(hub));
    selection->SetCueSource(CueActionsOf(hub));
    return MakeProxySlot(selection);
}
