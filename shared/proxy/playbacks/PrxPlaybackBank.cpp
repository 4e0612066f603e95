/*
 * Mirrors one engine bank by turning notifications into requests and replies into state. Macros
 * come in through OnMacro, which hands playback macros to the proxy at index 1 and answers the
 * bank's own. SetLabel sends the edit without touching the label held; that changes when the
 * engine's GetLabel reply arrives, and the observers hear of it then. Outgoing macros are
 * addressed by the bank's present place in the manager's list, so Refresh needs the bank to be in
 * that list already.
 */
#include "proxy/playbacks/PrxPlaybackBank.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "utils/argument/Argument.h"

CPrxPlaybackBank::CPrxPlaybackBank(CPrxPlaybackManager* manager, int32_t kind)
    : CBasePlaybackBank(kind)
    , m_manager(manager)
{
    for (auto& playback : m_playbacks)
        playback = std::make_unique<CPrxPlayback>(this, kind);
}

CPrxPlaybackBank::~CPrxPlaybackBank()
{
    // Told while the playbacks still exist, so that an observer can still reach them while it lets
    // go.
    Notify(NOTIFY_RELEASE);
    for (size_t position = m_playbacks.size(); position-- > 0;)
        m_playbacks[position].reset();
}

CPrxPlayback* CPrxPlaybackBank::GetPlayback(int32_t position) const
{
    if (position < 0 || position >= kPlaybackCount)
        return nullptr;
    return m_playbacks[static_cast<size_t>(position)].get();
}

int32_t CPrxPlaybackBank::GetPosition(const CPrxPlayback* playback) const
{
    for (size_t position = 0; position < m_playbacks.size(); ++position)
        if (playback && m_playbacks[position].get() == playback)
            return static_cast<int32_t>(position);
    return -1;
}

int32_t CPrxPlaybackBank::GetIndex() const
{
    // Looked up afresh at each call, since SetBankCount takes banks from the front and shifts
    // those that stay: after one removal the bank at 2 answers 1.
    return m_manager ? m_manager->GetBankIndex(m_kind, this) : -1;
}

bool CPrxPlaybackBank::IsBundleUsed(int32_t bundle) const
{
    // The slots are null once the destructor has reset them, hence the check.
    for (const auto& playback : m_playbacks)
        if (playback && playback->GetBundle() == bundle)
            return true;
    return false;
}

void CPrxPlaybackBank::Send(const CMacroBatch& batch) const
{
    if (m_manager)
        m_manager->Send(batch);
}

void CPrxPlaybackBank::Refresh()
{
    CMacro request(m_kind == 0 ? EObjectType::PlaybackBankFader : EObjectType::PlaybackBankButton, ECommand::GetLabel);
    request.SetIndex0(GetIndex());
    CMacroBatch batch;
    batch.Add(request);
    // With thirteen requests a playback, the batch comes to 1 + 8 * 13 = 105 requests.
    for (const auto& playback : m_playbacks)
        playback->AddFullRefresh(batch);
    Send(batch);
}

void CPrxPlaybackBank::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::PlaybackFader:
    case EObjectType::PlaybackButton:
    case EObjectType::PlaybackGlobal:
        if (CPrxPlayback* playback = GetPlayback(macro.GetIndex1()))
            playback->OnMacro(macro);
        break;
    case EObjectType::PlaybackBankFader:
    case EObjectType::PlaybackBankButton:
        OnBankMacro(macro);
        break;
    default:
        break;
    }
}

void CPrxPlaybackBank::OnBankMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED || number == NOTIFY_RELEASE)
            break;
        // A copy of the notification keeps its address; the values go, as the request must not
        // carry the notification number.
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(ECommand::GetLabel);
        CMacroBatch batch;
        batch.Add(request);
        Send(batch);
        break;
    }
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        if (label == m_label)
            break;
        m_label = label;
        Notify(NOTIFY_LABEL);
        break;
    }
    default:
        break;
    }
}

void CPrxPlaybackBank::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    CMacro macro(m_kind == 0 ? EObjectType::PlaybackBankFader : EObjectType::PlaybackBankButton, ECommand::SetLabel);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfString(label));
    CMacroBatch batch;
    batch.Add(macro);
    // The undo takes the label still held, which this call leaves unchanged.
    macro.SetValue(CArgument::CArgumentOfString(m_label));
    batch.AddUndo(macro);
    Send(batch);
}
