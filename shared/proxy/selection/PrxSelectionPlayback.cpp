/*
 * Translates between playback proxies and the indexes that macros carry, through the attached
 * source.
 */
#include "proxy/selection/PrxSelectionPlayback.h"

#include "engine/vocabulary/ObjectType.h"

CPrxSelectionPlayback::CPrxSelectionPlayback(CProxy* hub)
    : CPrxSelection<CPrxPlayback>(hub, EObjectType::SelectionPlayback)
{
}

CPrxPlayback* CPrxSelectionPlayback::Resolve(const CMacro& answer) const
{
    return m_source ? m_source->GetPlayback(answer.GetIndex1(), answer.GetIndex2(), answer.GetIndex3()) : nullptr;
}

bool CPrxSelectionPlayback::Address(CPrxPlayback* item, int32_t command, CMacro& request) const
{
    if (!m_source)
        return false;
    const int32_t bank = m_source->GetBankIndex(item);
    const int32_t position = m_source->GetPosition(item);
    // Both are tested before any index is written, so a refused request stays unchanged.
    if (bank < 0 || position < 0)
        return false;
    request.SetIndex0(m_source->GetKind(item));
    // Bank 2, position 3 goes out as indexes 2 and 3 for Set, but as the single number 2 * 8 + 3 =
    // 19 for the other commands.
    if (command == ECommand::Set) {
        request.SetIndex1(bank);
        request.SetIndex2(position);
    } else {
        request.SetIndex1(bank * kPlaybacksPerBank + position);
    }
    return true;
}

CSubject* CPrxSelectionPlayback::SubjectOf(CPrxPlayback* item) const
{
    return m_source ? m_source->SubjectOf(item) : nullptr;
}
