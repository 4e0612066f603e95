/*
 * Keeps the selected cues as an ordered list of plain pointers and reports the count when it
 * changes. Additions all pass through Add, which keeps out null and duplicates, so the other
 * methods can rely on both. Commands reach the members through SelectionCommands, which finds cues
 * by way of the bound manager; direct calls with a cue or cuelist need no manager.
 */
#include "engine/selection/SelectionCue.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/selection/BaseSelection.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <algorithm>

namespace {

// The cues of a cuelist as the stepping helpers read them: a cue of another
// cuelist stands nowhere in it.
struct CCueCandidates
{
    const CCuelist& cuelist;
    int32_t GetCount() const { return static_cast<int32_t>(cuelist.GetCount()); }
    CCue* GetItem(int32_t position) const
    {
        // Keeps a negative position from wrapping to a huge unsigned one.
        return position < 0 ? nullptr : cuelist.GetCue(static_cast<uint32_t>(position));
    }
    // The cue is dereferenced without a test, which holds because the selection never stores null.
    // The cuelist is compared first, since a cue's index means something only within its own
    // cuelist.
    int32_t IndexOf(const CCue* cue) const { return cue->GetCuelist() == &cuelist ? cue->GetIndex() : -1; }
};

} // namespace

CSelectionCue::CSelectionCue(CEnginePart* parent)
    : CEnginePart(parent, EObjectType::SelectionCue)
{
}

CCue* CSelectionCue::GetItem(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_cues.size())
        return nullptr;
    return m_cues[static_cast<size_t>(position)];
}

CCue* CSelectionCue::GetSelectedCue(uint32_t position) const
{
    return position < m_cues.size() ? m_cues[position] : nullptr;
}

bool CSelectionCue::Contains(const CCue* cue) const
{
    return cue && std::find(m_cues.begin(), m_cues.end(), cue) != m_cues.end();
}

void CSelectionCue::ReportCount()
{
    CMacro report(GetObjectType(), ECommand::GetCount);
    report.SetValue(CArgument::CArgumentOfUnsigned(GetCount()));
    CMacroBatch batch;
    batch.Add(report);
    SendBatch(batch);
}

void CSelectionCue::Add(CCue* cue, bool silent)
{
    if (!cue || Contains(cue))
        return;
    // Only the pointer is stored, so a cue has to be removed from here before it is deleted.
    m_cues.push_back(cue);
    if (!silent)
        ReportCount();
}

void CSelectionCue::Remove(CCue* cue)
{
    auto found = std::find(m_cues.begin(), m_cues.end(), cue);
    if (!cue || found == m_cues.end())
        return;
    m_cues.erase(found);
    ReportCount();
}

void CSelectionCue::Toggle(CCue* cue)
{
    if (!cue)
        return;
    if (Contains(cue))
        Remove(cue);
    else
        Add(cue, false);
}

void CSelectionCue::Clear()
{
    if (m_cues.empty())
        return;
    m_cues.clear();
    ReportCount();
}

// Clearing comes first so that an already selected cue can be added again. With three cues
// selected this sends two reports, 0 and then 1; a null cue leaves the selection empty.
void CSelectionCue::Set(CCue* cue)
{
    Clear();
    Add(cue, false);
}

void CSelectionCue::SelectAll(CCuelist* cuelist)
{
    if (!cuelist)
        return;
    // Cleared directly and filled silently, so that a cuelist of 50 cues sends one report and not
    // 51 or more. The report goes out even if the cuelist is empty or the selection ends up the
    // same.
    m_cues.clear();
    for (uint32_t position = 0; position < cuelist->GetCount(); ++position)
        Add(cuelist->GetCue(position), true);
    ReportCount();
}

void CSelectionCue::SelectPrevious(CCuelist* cuelist)
{
    if (!cuelist)
        return;
    // The choice is made from the current selection before Set empties it. With no cue to choose,
    // the selection stays.
    if (CCue* chosen = SelectionStep::Previous(m_cues, CCueCandidates{*cuelist}))
        Set(chosen);
}

void CSelectionCue::SelectNext(CCuelist* cuelist)
{
    if (!cuelist)
        return;
    if (CCue* chosen = SelectionStep::Next(m_cues, CCueCandidates{*cuelist}))
        Set(chosen);
}

CCuelist* CSelectionCue::FindCuelist(const CMacro& macro) const
{
    return m_manager ? m_manager->GetCuelist(macro.GetIndex0()) : nullptr;
}

CCue* CSelectionCue::FindCue(const CMacro& macro) const
{
    CCuelist* cuelist = FindCuelist(macro);
    // The index is tested while still signed; after the cast -1 would be a very large position.
    if (!cuelist || macro.GetIndex1() < 0)
        return nullptr;
    return cuelist->GetCue(static_cast<uint32_t>(macro.GetIndex1()));
}

void CSelectionCue::ReplyIndex(const CMacro& request)
{
    const CCue* cue = GetItem(request.GetIndex0());
    if (!cue)
        return;
    CMacro reply = request;
    reply.ClearValues();
    // Index 0 is left as asked, while 1 and 2 take the cuelist's and the cue's position, the same
    // pair that names a cue in 0 and 1 of a command.
    reply.SetIndex1(cue->GetCuelistIndex());
    reply.SetIndex2(cue->GetIndex());
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CSelectionCue::OnMacro(const CMacro& macro)
{
    SelectionCommands::Answer(*this, macro);
}

void CSelectionCue::ReplyCount(const CMacro& request)
{
    Reply(request, CArgument::CArgumentOfUnsigned(GetCount()));
}

void CSelectionCue::SetByCommand(CCue* cue)
{
    // Set would clear the selection even for null, so a command with a wrong address must stop
    // here.
    if (cue)
        Set(cue);
}

void CSelectionCue::StepByCommand(const CMacro& macro, bool next)
{
    // An unknown cuelist arrives as null, and both steps then return without a change.
    if (next)
        SelectNext(FindCuelist(macro));
    else
        SelectPrevious(FindCuelist(macro));
}
