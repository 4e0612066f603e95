/*
 * Translates between cue proxies and the cuelist and cue positions the engine uses, and asks the
 * engine for new cue selections. Requests leave through Set or SetList, which do not touch the
 * entries; those follow once the engine's count and ccGetIndex answers pass through the base
 * class. Two steps made before the answers arrive therefore start from the same first entry.
 */
#include "proxy/selection/PrxSelectionCue.h"

#include "engine/vocabulary/ObjectType.h"

CPrxSelectionCue::CPrxSelectionCue(CProxy* hub)
    : CPrxSelection<CPrxCue>(hub, EObjectType::SelectionCue)
{
}

CPrxCue* CPrxSelectionCue::Resolve(const CMacro& answer) const
{
    return m_source ? m_source->FindCue(answer.GetIndex1(), answer.GetIndex2()) : nullptr;
}

bool CPrxSelectionCue::Address(CPrxCue* item, int32_t, CMacro& request) const
{
    if (!m_source)
        return false;
    const int32_t cuelist = m_source->GetCuelistIndexOf(item);
    const int32_t position = m_source->GetCueIndexOf(item);
    if (cuelist < 0 || position < 0)
        return false;
    request.SetIndex0(cuelist);
    request.SetIndex1(position);
    return true;
}

CSubject* CPrxSelectionCue::SubjectOf(CPrxCue* item) const
{
    return m_source ? m_source->SubjectOfCue(item) : nullptr;
}

void CPrxSelectionCue::SetList(const std::vector<CPrxCue*>& cues)
{
    // A single cue also goes as Add, not as Set like in the base class. With an empty mirror and
    // no cue that can be named, the batch stays empty and nothing is sent.
    CMacroBatch batch;
    if (GetCount() > 0)
        batch.Add(CMacro(GetObjectType(), ECommand::Clear));
    for (CPrxCue* cue : cues) {
        CMacro request(GetObjectType(), ECommand::Add);
        if (cue && Address(cue, ECommand::Add, request))
            batch.Add(request);
    }
    if (GetHub() && batch.GetCount() > 0)
        GetHub()->Send(batch);
}

void CPrxSelectionCue::SelectAll(const CPrxCuelist* cuelist)
{
    std::vector<CPrxCue*> cues;
    const int32_t count = m_source && cuelist ? m_source->GetCueCountOf(cuelist) : 0;
    for (int32_t position = 0; position < count; ++position)
        cues.push_back(m_source->GetCueOf(cuelist, position));
    SetList(cues);
}

int32_t CPrxSelectionCue::FirstPosition(const CPrxCuelist* cuelist) const
{
    CPrxCue* first = GetItem(0);
    if (!m_source || !first)
        return -1;
    const int32_t position = m_source->GetCueIndexOf(first);
    // The position was looked up without naming a cuelist, so reading the cue back from this one
    // rules out a cue that sits in another.
    return position >= 0 && m_source->GetCueOf(cuelist, position) == first ? position : -1;
}

void CPrxSelectionCue::SelectNext(const CPrxCuelist* cuelist)
{
    if (!m_source || !cuelist)
        return;
    const int32_t count = m_source->GetCueCountOf(cuelist);
    int32_t target = 0;
    if (GetCount() > 0) {
        // Not found gives -1 + 1 = 0, the first cue; with three cues, position 2 gives 3, which
        // wraps to 0.
        const int32_t next = FirstPosition(cuelist) + 1;
        target = next < count ? next : 0;
    }
    Set(m_source->GetCueOf(cuelist, target));
}

void CPrxSelectionCue::SelectPrevious(const CPrxCuelist* cuelist)
{
    if (!m_source || !cuelist)
        return;
    const int32_t count = m_source->GetCueCountOf(cuelist);
    int32_t target = count - 1;
    if (GetCount() > 0) {
        const int32_t position = FirstPosition(cuelist);
        // Both -1 and 0 go to the end: with three cues, position 0 gives 2 and position 2 gives 1.
        target = position < 1 ? count - 1 : position - 1;
    }
    Set(m_source->GetCueOf(cuelist, target));
}
