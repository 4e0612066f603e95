/*
 * Maps the two ways a command can name a playback onto the manager's kind, bank and position, and
 * maps a selected playback back to them for index replies. Without an attached manager no playback
 * is found and no index is answered.
 */
#include "engine/selection/SelectionPlayback.h"

#include "engine/MacroBatch.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/ObjectType.h"

CSelectionPlayback::CSelectionPlayback(CEnginePart* parent)
    : CBaseSelection<CPlayback>(parent, EObjectType::SelectionPlayback)
{
}

CPlayback* CSelectionPlayback::FindByNumber(int32_t kind, int32_t number) const
{
    // A negative number is refused because division rounds towards zero: -3 would give bank 0 with
    // position -3.
    if (!m_manager || number < 0)
        return nullptr;
    // With eight playbacks per bank, number 19 is bank 2, position 3.
    return m_manager->GetPlayback(kind, number / CPlaybackSource::kPlaybacksPerBank,
                                  number % CPlaybackSource::kPlaybacksPerBank);
}

void CSelectionPlayback::OnMacro(const CMacro& macro)
{
    // Clear is reported as the count rather than as a list notification;
    // All, Next and Previous do nothing.
    SelectionCommands::Answer(*this, macro);
}

CPlayback* CSelectionPlayback::Named(const CMacro& macro, int32_t command) const
{
    if (command != ECommand::Set)
        return FindByNumber(macro.GetIndex0(), macro.GetIndex1());
    // A missing bank or playback leaves the selection as it is.
    return m_manager ? m_manager->GetPlayback(macro.GetIndex0(), macro.GetIndex1(), macro.GetIndex2()) : nullptr;
}

void CSelectionPlayback::ReplyIndex(const CMacro& request)
{
    // Index 0 counts within the selection. An empty position, or a playback the manager gives no
    // bank for, is left unanswered.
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
