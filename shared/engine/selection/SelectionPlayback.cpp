#include "engine/selection/SelectionPlayback.h"

#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"

CSelectionPlayback::CSelectionPlayback(CEnginePart* parent)
    : CBaseSelection<CPlayback>(parent, EObjectType::SelectionPlayback)
{
}

CPlayback* CSelectionPlayback::FindByNumber(int32_t kind, int32_t number) const
{
    if (!m_manager || number < 0)
        return nullptr;
    return m_manager->GetPlayback(kind, number / CPlaybackSource::kPlaybacksPerBank,
                                  number % CPlaybackSource::kPlaybacksPerBank);
}

void CSelectionPlayback::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        ReplyCount(macro);
        break;
    case ECommand::Clear:
        // Reported as the count rather than as a list notification.
        if (!m_items.empty()) {
            m_items.clear();
            EmitCount();
        }
        break;
    case ECommand::Add:
        Add(FindByNumber(macro.GetIndex0(), macro.GetIndex1()));
        break;
    case ECommand::Remove:
        Remove(FindByNumber(macro.GetIndex0(), macro.GetIndex1()));
        break;
    case ECommand::Toggle:
        Toggle(FindByNumber(macro.GetIndex0(), macro.GetIndex1()));
        break;
    case ECommand::Set:
        // A missing bank or playback leaves the selection as it is.
        if (m_manager) {
            if (CPlayback* playback = m_manager->GetPlayback(macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2()))
                Set(playback);
        }
        break;
    case ECommand::ccGetIndex:
        ReplyIndex(macro);
        break;
    default:
        // All, Next and Previous among them.
        break;
    }
}

void CSelectionPlayback::ReplyIndex(const CMacro& request)
{
    CPlayback* playback = GetItem(request.GetIndex0());
    if (!playback || !m_manager)
        return;
    const int32_t bank = m_manager->GetBankIndex(playback);
    if (bank < 0)
        return;
    CMacro reply = request;
    reply.ClearValues();
    reply.SetIndex1(m_manager->GetKind(playback));
    reply.SetIndex2(bank);
    reply.SetIndex3(m_manager->GetPosition(playback));
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
