/*
 * Turns macro indexes into actions and actions back into indexes. A macro enters at OnMacro,
 * SelectionCommands picks the command, and Named finds the action, either by full address through
 * the action or cue manager or by position in the first selected actionlist. That list is asked
 * for anew at each call, so a change in the actionlist selection changes what a short name means.
 * Until Link has run, lookups give null and selecting all or stepping does nothing.
 */
#include "engine/selection/SelectionAction.h"

#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/selection/SelectionActionlist.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

// The actions of a list as the stepping helpers read them.
struct CActionCandidates
{
    // A borrowed reference: the struct is built as a temporary for one helper call and must not be
    // kept.
    const CActionlist& list;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(list.GetActionCount()); }
    CAction* GetItem(std::int32_t position) const { return list.GetAction(position); }
    std::int32_t IndexOf(const CAction* action) const { return list.GetActionIndex(action); }
};

// Lets the address code count on from any first index. A number outside 0 to 6 reads as -1, the
// same as a position that names nothing.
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

CSelectionAction::CSelectionAction(CEnginePart* parent)
    : CBaseSelection<CAction>(parent, EObjectType::SelectionAction)
{
}

void CSelectionAction::Link(const CActionManager* manager, const CCueManager* cues,
                            const CSelectionActionlist* actionlists)
{
    m_manager = manager;
    m_cues = cues;
    m_actionlists = actionlists;
}

CActionlist* CSelectionAction::FirstList() const
{
    return m_actionlists ? m_actionlists->GetFirst() : nullptr;
}

// Reads kind, owner and position from three indexes in a row. With first 0 and the indexes 1, 4, 7
// it gives the action of the cue at position 7 in the cuelist at position 4; with 0, 4, 7 it gives
// action 7 of actionlist 4.
CAction* CSelectionAction::FindByAddress(const CMacro& macro, int first) const
{
    const std::int32_t owner = IndexAt(macro, first + 1);
    const std::int32_t position = IndexAt(macro, first + 2);
    switch (IndexAt(macro, first)) {
    case 0: {
        const CActionlist* list = m_manager ? m_manager->GetActionlist(owner) : nullptr;
        return list ? list->GetAction(position) : nullptr;
    }
    case 1: {
        const CCuelist* cuelist = m_cues ? m_cues->GetCuelist(owner) : nullptr;
        // The cue position is unsigned, so -1 would turn into 4294967295 if it got past this test.
        if (!cuelist || position < 0)
            return nullptr;
        const CCue* cue = cuelist->GetCue(static_cast<std::uint32_t>(position));
        return cue ? cue->GetAction() : nullptr;
    }
    default:
        return nullptr;
    }
}

bool CSelectionAction::WriteAddress(const CAction& action, int first, CMacro& macro)
{
    std::int32_t owner = -1;
    std::int32_t position = -1;
    // The macro is written only after this succeeds, so a false result leaves it untouched.
    if (!action.GetAddress(owner, position))
        return false;
    // An action without an actionlist counts as a cue's action. The two numbers must match the
    // cases in FindByAddress, or a written address would not read back.
    macro.SetIndex(first, action.GetActionlist() ? 0 : 1);
    macro.SetIndex(first + 1, owner);
    macro.SetIndex(first + 2, position);
    return true;
}

CAction* CSelectionAction::FindItem(const CMacro& macro, std::int32_t position) const
{
    // Index 1 tells the two forms apart: at 0 or above it is the owner in a full address, while a
    // negative one means the short form.
    if (macro.GetIndex1() >= 0)
        return FindByAddress(macro, 0);
    const CActionlist* list = FirstList();
    return list ? list->GetAction(position) : nullptr;
}

void CSelectionAction::SelectAll()
{
    if (const CActionlist* list = FirstList())
        SelectAllOf(*this, CActionCandidates{*list});
}

void CSelectionAction::Next()
{
    if (const CActionlist* list = FirstList())
        StepThrough(*this, CActionCandidates{*list}, true);
}

void CSelectionAction::Previous()
{
    if (const CActionlist* list = FirstList())
        StepThrough(*this, CActionCandidates{*list}, false);
}

void CSelectionAction::OnMacro(const CMacro& macro)
{
    SelectionCommands::Answer(*this, macro);
}

CAction* CSelectionAction::Named(const CMacro& macro, std::int32_t command) const
{
    switch (command) {
    case ECommand::Toggle:
        // In the short form index 0 is the position; in the full form the same index is the kind,
        // and the position passed here is ignored.
        return FindItem(macro, macro.GetIndex0());
    case ECommand::Set:
        return FindByAddress(macro, 0);
    default:
        return FindItem(macro, macro.GetIndex2());
    }
}

void CSelectionAction::StepByCommand(const CMacro&, bool next)
{
    if (next)
        Next();
    else
        Previous();
}

void CSelectionAction::ReplyIndex(const CMacro& request)
{
    const CAction* action = GetItem(request.GetIndex0());
    if (!action)
        return;
    CMacro reply = request;
    reply.ClearValues();
    // The address starts at index 1 so that index 0 still holds the selection position that was
    // asked for; kind, owner and position land in 1, 2 and 3. An action without an address gets no
    // answer.
    if (!WriteAddress(*action, 1, reply))
        return;
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
