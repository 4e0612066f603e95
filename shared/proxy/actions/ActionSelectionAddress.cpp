/*
 * Translates between an action proxy and the three consecutive macro indexes that name it by
 * position. Write takes the action's own address and puts the owner's kind in front of it; Resolve
 * reads the three back and looks the action up through the action manager or the cue source. An
 * action without an owner or with a negative position is not written at all.
 */
#include "proxy/actions/ActionSelectionAddress.h"

#include "engine/Macro.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxCueActionSource.h"

namespace ActionSelectionAddress {

namespace {

// An index outside 0 to 6 reads as -1: with first at 5 Resolve gets -1 as the position, and with
// first at 7 the kind is -1 and gives null.
std::int32_t IndexAt(const CMacro& macro, int n)
{
    switch (n) {
    case 0: return macro.GetIndex0();
    case 1: return macro.GetIndex1();
    case 2: return macro.GetIndex2();
    case 3: return macro.GetIndex3();
    case 4: return macro.GetIndex4();
    case 5: return macro.GetIndex5();
    case 6: return macro.GetIndex6();
    default: return -1;
    }
}

} // namespace

bool Write(const CPrxAction& action, int first, CMacro& macro)
{
    if (!action.GetActionlist() && !action.GetCue())
        return false;
    CMacro address;
    action.Address(address);
    if (address.GetIndex0() < 0 || address.GetIndex1() < 0)
        return false;
    macro.SetIndex(first, action.GetActionlist() ? 0 : 1);
    macro.SetIndex(first + 1, address.GetIndex0());
    macro.SetIndex(first + 2, address.GetIndex1());
    return true;
}

CPrxAction* Resolve(const CMacro& macro, int first, const CPrxActionManager* manager,
                    const CPrxCueActionSource* cues)
{
    const std::int32_t owner = IndexAt(macro, first + 1);
    const std::int32_t position = IndexAt(macro, first + 2);
    switch (IndexAt(macro, first)) {
    case 0: {
        const CPrxActionlist* list = manager ? manager->GetActionlist(owner) : nullptr;
        return list ? list->GetAction(position) : nullptr;
    }
    case 1:
        return cues ? cues->GetCueAction(owner, position) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace ActionSelectionAddress
