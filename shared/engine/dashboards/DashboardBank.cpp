/*
 * Shows one of the playback manager's banks at a time through eight playback dashboards. Page
 * buttons, Connect and changes in the bank list lead to ShowBank, which sets the shown bank and
 * its index together, and MapPlaybacks then hands each dashboard its playback. The pointer m_shown
 * says which bank is meant and m_index where it stands, so Refresh and OnBankRemoved look the
 * pointer up to realign the index. Connect has to run first: until then the manager lookup gives
 * null and there are no dashboards. OnBankRemoved must move the window off a dying bank, since
 * m_shown is a plain pointer.
 */
#include "engine/dashboards/DashboardBank.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandBank = 386;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

// Show-control trigger types.
constexpr int32_t kTriggerPage = 12;
// First of eight consecutive types, 13..20, one for each page index 0..7; RaiseBankTriggers adds
// the page to it, so the range must stay free of other types.
constexpr int32_t kTriggerPage0 = 13;
constexpr int32_t kTriggerPageDown = 21;
constexpr int32_t kTriggerPageUp = 22;

} // namespace

// The kind fixes the object type, which OnMacro compares against, so each kind answers only its
// own macros.
CDashboardBank::CDashboardBank(CEngine* engine, int32_t kind)
    : CEnginePart(engine, kind == 0 ? EObjectType::DashboardBankFader : EObjectType::DashboardBankButton)
    , CBaseDashboardBank(kind)
    , m_engine(engine)
{
}

CDashboardBank::~CDashboardBank() = default;

// Looked up anew on each call instead of being kept. The result is null before Connect, after
// Disconnect and when the slot holds a part of another type, so callers must check it.
CPlaybackBanksLink* CDashboardBank::Manager() const
{
    if (!m_engine || !m_connected)
        return nullptr;
    return dynamic_cast<CPlaybackBanksLink*>(m_engine->GetSlotPart(EPartSlot::PlaybackManager));
}

void CDashboardBank::Connect()
{
    m_panel = m_engine ? m_engine->GetDashboardProgrammer() : nullptr;
    m_display = m_engine ? m_engine->GetDashboardDisplay() : nullptr;
    m_options = m_engine ? m_engine->GetOptionsPart() : nullptr;
    // Must be set before SelectBank below, because Manager gives null while it is false and no
    // bank would be shown.
    m_connected = true;
    m_playbacks.clear();
    for (int32_t position = 0; position < kPlaybackCount; ++position)
        m_playbacks.push_back(std::make_unique<CDashboardPlayback>(this, m_engine, GetKind(), position));
    MapPlaybacks();
    // The dashboards exist by now, so ShowBank can map onto them. A remembered index past the end
    // falls to bank 0, which is then remembered in its place.
    SelectBank(m_options ? static_cast<int32_t>(m_options->GetBank(static_cast<uint32_t>(GetKind()))) : 0);
}

// Leaves m_index as it is; GetBankIndex still gives 0 because it goes by m_shown.
void CDashboardBank::Disconnect()
{
    m_panel = nullptr;
    m_display = nullptr;
    m_options = nullptr;
    m_connected = false;
    m_shown = nullptr;
    m_playbacks.clear();
}

void CDashboardBank::Tick(double seconds)
{
    for (const auto& playback : m_playbacks)
        playback->Tick(seconds);
}

// Macros for a playback are passed on by their first index, taken as the position 0..7, and
// dropped when no dashboard stands there. For the bank's own macros a reply starts as a copy of
// the request, so it keeps the request's other fields.
void CDashboardBank::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::DashboardPlaybackFader || type == EObjectType::DashboardPlaybackButton) {
        if (CDashboardPlayback* playback = GetPlaybackDashboard(macro.GetIndex0()))
            playback->OnMacro(macro);
        return;
    }
    if (type != GetObjectType())
        return;
    const auto button = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    CMacro reply = macro;
    switch (macro.GetCommand()) {
    case kCommandGetLabel:
        reply.SetValue(CArgument::CArgumentOfString(GetLabel()));
        replies.Add(reply);
        break;
    case kCommandBank:
        reply.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetBankIndex())));
        replies.Add(reply);
        break;
    case kCommandLit:
    case kCommandPressed:
        // The answer goes into the second value because the first carries the button number asked
        // about.
        reply.SetValue2(
            CArgument::CArgumentOfBool(macro.GetCommand() == kCommandLit ? IsLit(button) : IsPressed(button)));
        replies.Add(reply);
        break;
    case kCommandPress:
        SetPressed(button, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardBank::SendNotification(uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

int32_t CDashboardBank::GetBankCount() const
{
    CPlaybackBanksLink* manager = Manager();
    return manager ? manager->GetBankCount(GetKind()) : 0;
}

int32_t CDashboardBank::GetBankIndex() const
{
    return m_shown ? m_index : 0;
}

CDashboardPlayback* CDashboardBank::GetPlaybackDashboard(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_playbacks.size())
        return nullptr;
    return m_playbacks[static_cast<size_t>(position)].get();
}

int32_t CDashboardBank::IndexOf(const CDashboardPlayback* playback) const
{
    for (size_t i = 0; i < m_playbacks.size(); ++i)
        if (m_playbacks[i].get() == playback)
            return static_cast<int32_t>(i);
    return -1;
}

// Wraps by one bank at either end: with 3 banks, index 3 becomes 0 and -1 becomes 2. Any index
// past the end also gives 0 and any negative one the last bank. With no banks or no manager it
// shows none.
void CDashboardBank::SelectBank(int32_t index)
{
    CPlaybackBanksLink* manager = Manager();
    const int32_t count = manager ? manager->GetBankCount(GetKind()) : 0;
    if (index < 0)
        index = count - 1;
    if (index >= count)
        index = 0;
    ShowBank(manager && count > 0 ? manager->GetBank(GetKind(), index) : nullptr, index);
}

// The index must be the bank's position as it will stand, which the caller works out. Only a real
// bank is written to the options, so the remembered index survives a time without banks.
void CDashboardBank::ShowBank(CPlaybackBankLink* bank, int32_t index)
{
    m_shown = bank;
    if (bank) {
        SendNotification(kNotifyBank);
        m_index = index;
        if (m_options)
            m_options->SetBank(static_cast<uint32_t>(GetKind()), static_cast<uint32_t>(index));
        SetLabel(bank->GetLabel());
        RaiseBankTriggers();
    } else {
        m_index = -1;
    }
    MapPlaybacks();
}

// Without a shown bank each dashboard is given null, so none keeps a playback of the bank shown
// before.
void CDashboardBank::MapPlaybacks()
{
    for (size_t i = 0; i < m_playbacks.size(); ++i)
        m_playbacks[i]->SetPlayback(m_shown ? m_shown->GetPlayback(static_cast<int32_t>(i)) : nullptr);
}

void CDashboardBank::Refresh()
{
    // The shown bank stays shown wherever an add or a move has put it, so
    // that its number and the playbacks looked up by it stay its own.
    CPlaybackBanksLink* manager = Manager();
    const int32_t position = manager && m_shown ? manager->IndexOfBank(GetKind(), m_shown) : -1;
    // Either nothing is shown or the shown bank has left the list; the bank now at the old index
    // takes its place.
    if (position < 0) {
        SelectBank(GetBankIndex());
        return;
    }
    if (position != m_index)
        ShowBank(m_shown, position);
}

void CDashboardBank::ReleaseShownBank()
{
    if (m_shown)
        m_shown->ReleaseForeground();
}

// Finds the position by comparing pointers, and ignores a playback that the shown bank doesn't
// hold.
void CDashboardBank::OnPlaybackChanged(CPlaybackControlLink* playback)
{
    if (!m_shown || !playback)
        return;
    for (int32_t position = 0; position < kPlaybackCount; ++position)
        if (m_shown->GetPlayback(position) == playback) {
            if (CDashboardPlayback* dashboard = GetPlaybackDashboard(position))
                dashboard->Refresh();
            return;
        }
}

void CDashboardBank::SetLabel(const std::string& text)
{
    if (text == m_label)
        return;
    m_label = text;
    SendNotification(kNotifyLabel);
}

void CDashboardBank::OnBankRemoved(CPlaybackBankLink* bank)
{
    CPlaybackBanksLink* manager = Manager();
    if (!manager || !bank)
        return;
    const int32_t kind = GetKind();
    // Where the dying bank stands, -1 when it has left the list already;
    // the banks after it move down by one once it has.
    const int32_t dying = manager->IndexOfBank(kind, bank);
    // Gives the position a bank will have once the dying one is out: with 1 dying, 3 becomes 2 and
    // 0 stays 0. If the dying bank has already left, positions are final and pass unchanged.
    auto afterRemoval = [dying](int32_t index) { return dying >= 0 && index > dying ? index - 1 : index; };
    if (bank != m_shown) {
        if (!m_shown)
            return;
        const int32_t position = manager->IndexOfBank(kind, m_shown);
        if (position >= 0 && afterRemoval(position) != m_index)
            ShowBank(m_shown, afterRemoval(position));
        return;
    }
    // The shown bank goes: its successor, else its predecessor, else the
    // first; never the dying bank itself, and none when no other is left.
    const int32_t count = manager->GetBankCount(kind);
    const int32_t i = dying;
    // With 4 banks and 1 dying, candidate 2 is shown under index 1. With 3 dying, 4 is out of
    // range and 2 is taken. With -1, the first candidate is already bank 0.
    for (int32_t candidate : {i + 1, i - 1, 0}) {
        if (candidate < 0 || candidate >= count)
            continue;
        CPlaybackBankLink* other = manager->GetBank(kind, candidate);
        if (other && other != bank) {
            ShowBank(other, afterRemoval(candidate));
            return;
        }
    }
    ShowBank(nullptr, -1);
}

// A repeated state is dropped, so each press acts once. On a press an armed Release goes before
// Rename, and either one replaces paging.
void CDashboardBank::SetPressed(int32_t button, bool state)
{
    if (!IsButton(button) || IsPressed(button) == state)
        return;
    m_pressed[static_cast<size_t>(button)] = state;
    SendNotification(kNotifyPressed + static_cast<uint32_t>(button));
    if (state) {
        const bool release = m_panel && m_panel->GetButton(CBaseDashboardProgrammer::kRelease);
        const bool rename = m_panel && m_panel->GetButton(CBaseDashboardProgrammer::kRename);
        if (release) {
            // Without a shown bank there is nothing to release.
            if (m_shown) {
                m_shown->ReleaseForeground();
                m_panel->SetButton(CBaseDashboardProgrammer::kRelease, false);
            }
        } else if (rename) {
            if (m_shown) {
                // Counted from one so that the sign can tell the kinds apart even for the first
                // bank: index 0 gives 1 for kind 0 and -1 for kind 1.
                const int32_t bank = GetBankIndex() + 1;
                if (m_display)
                    m_display->SendText("bank", GetKind() == 0 ? bank : -bank, -1);
                m_panel->SetButton(CBaseDashboardProgrammer::kRename, false);
                // The held flag is taken back at once, so the trigger below reports false and the
                // later release of the button changes nothing.
                m_pressed[static_cast<size_t>(button)] = false;
                SendNotification(kNotifyPressed + static_cast<uint32_t>(button));
            }
        } else if (IsPressed(0) && IsPressed(1)) {
            // The first button of the pair has already paged by one when the second goes down; the
            // jump to bank 0 overrides that.
            SelectBank(0);
        } else {
            SelectBank(GetBankIndex() + (button == 0 ? 1 : -1));
        }
    }
    RaisePageTrigger(button);
}

int32_t CDashboardBank::Source() const
{
    return GetKind() == 0 ? DashboardSource::kBankFader : DashboardSource::kBankButton;
}

// The page number counts from one, the page flags from zero: index 2 sends 3 and sets only the
// flag of type 15. From index 8 on, all eight flags are false.
void CDashboardBank::RaiseBankTriggers()
{
    const int32_t index = GetBankIndex();
    RaiseDashboardTrigger(m_engine, Source(), kTriggerPage,
                          CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(index + 1)));
    for (int32_t page = 0; page < 8; ++page)
        RaiseDashboardTrigger(m_engine, Source(), kTriggerPage0 + page, CArgument::CArgumentOfBool(index == page));
    for (const auto& playback : m_playbacks)
        playback->RaiseAllTriggers();
}

// Reads the held flag rather than taking a state, so it has to run after SetPressed has settled
// it.
void CDashboardBank::RaisePageTrigger(int32_t button)
{
    RaiseDashboardTrigger(m_engine, Source(), button == 0 ? kTriggerPageUp : kTriggerPageDown,
                          CArgument::CArgumentOfBool(IsPressed(button)));
}
