/*
 * Keeps two lists of bank proxies in step with the engine and turns edits of those lists into
 * undoable batches. A notification for the manager makes it ask for both counts; each reply goes
 * to SetBankCount, which resizes the list and has its banks refreshed. The edits read the lists to
 * work out indexes and undo macros but do not change them: the mirror follows when the engine
 * reports back. A bank's place in its list is its address, so routing and undo depend on the list
 * order matching the engine's.
 */
#include "proxy/playbacks/PrxPlaybackManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// The most banks of a kind the engine ever holds (a show file's limit); a
// larger count is taken as this many.
constexpr uint32_t kMostBanks = 256;

int32_t BankType(int32_t kind)
{
    return kind == 0 ? EObjectType::PlaybackBankFader : EObjectType::PlaybackBankButton;
}

CArgument Kind(int32_t kind)
{
    return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind));
}

} // namespace

CPrxPlaybackManager::CPrxPlaybackManager(CProxy* hub)
    : m_hub(hub)
{
    m_faders.push_back(std::make_unique<CPrxPlaybackBank>(this, 0));
    m_buttons.push_back(std::make_unique<CPrxPlaybackBank>(this, 1));
}

CPrxPlaybackManager::~CPrxPlaybackManager()
{
    Notify(NOTIFY_RELEASE);
    for (BankList* list : {&m_faders, &m_buttons}) {
        while (!list->empty()) {
            // Taken out of the list before it is deleted, so that a lookup made by its observers
            // during the release no longer finds it.
            std::unique_ptr<CPrxPlaybackBank> last = std::move(list->back());
            list->pop_back();
            last.reset();
        }
    }
}

// ---------------------------------------------------------------------------
// Lookups

CPrxPlaybackBank* CPrxPlaybackManager::GetBank(int32_t kind, int32_t index) const
{
    // ListOf takes any kind but 0 as buttons, so other kinds must be turned away here.
    if ((kind != 0 && kind != 1) || index < 0)
        return nullptr;
    const BankList& list = ListOf(kind);
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

int32_t CPrxPlaybackManager::GetBankCount(int32_t kind) const
{
    if (kind != 0 && kind != 1)
        return 0;
    return static_cast<int32_t>(ListOf(kind).size());
}

int32_t CPrxPlaybackManager::GetBankIndex(int32_t kind, const CPrxPlaybackBank* bank) const
{
    if ((kind != 0 && kind != 1) || !bank)
        return -1;
    const BankList& list = ListOf(kind);
    for (size_t index = 0; index < list.size(); ++index)
        if (list[index].get() == bank)
            return static_cast<int32_t>(index);
    return -1;
}

bool CPrxPlaybackManager::IsBundleUsed(int32_t bundle) const
{
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list)
            if (bank->IsBundleUsed(bundle))
                return true;
    return false;
}

CPrxPlayback* CPrxPlaybackManager::GetPlayback(int32_t kind, int32_t bank, int32_t position) const
{
    const CPrxPlaybackBank* found = GetBank(kind, bank);
    return found ? found->GetPlayback(position) : nullptr;
}

int32_t CPrxPlaybackManager::GetKind(const CPrxPlayback* playback) const
{
    // Null gives 0, the same as a fader, so the result does not tell whether there is a playback.
    return playback ? playback->GetKind() : 0;
}

int32_t CPrxPlaybackManager::GetBankIndex(const CPrxPlayback* playback) const
{
    return playback ? playback->GetBankIndex() : -1;
}

int32_t CPrxPlaybackManager::GetPosition(const CPrxPlayback* playback) const
{
    return playback ? playback->GetPosition() : -1;
}

CSubject* CPrxPlaybackManager::SubjectOf(CPrxPlayback* playback) const
{
    return playback;
}

uint32_t CPrxPlaybackManager::GetLabelCount() const
{
    return static_cast<uint32_t>(m_faders.size() + m_buttons.size());
}

std::string CPrxPlaybackManager::GetLabelAt(uint32_t index) const
{
    if (index < m_faders.size())
        return m_faders[index]->GetLabel();
    // Button banks are numbered on from the faders: with 3 fader and 2 button banks, index 4
    // becomes 1, the second button bank, and 5 becomes 2, which is past the end and gives an empty
    // label. The subtraction cannot wrap, as smaller indexes have returned.
    index -= static_cast<uint32_t>(m_faders.size());
    return index < m_buttons.size() ? m_buttons[index]->GetLabel() : std::string();
}

CLabelledObject* CPrxPlaybackManager::FindLabelled(const std::string& label) const
{
    // The first match wins, so a fader bank hides a button bank of the same label.
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list) {
            const std::string own = bank->GetLabel();
            if (own.size() == label.size() && CompareNoCase(own, label) == 0)
                return bank.get();
        }
    return nullptr;
}

void CPrxPlaybackManager::ObserveBanks(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list)
            set->Add(area, bank.get());
}

void CPrxPlaybackManager::ObservePlaybacks(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list)
            for (int32_t position = 0; position < CPrxPlaybackBank::kPlaybackCount; ++position)
                set->Add(area, bank->GetPlayback(position));
}

void CPrxPlaybackManager::Send(const CMacroBatch& batch) const
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

// ---------------------------------------------------------------------------
// From the engine

void CPrxPlaybackManager::OnMacro(const CMacro& macro)
{
    // A macro for a bank the list does not hold yet is dropped; the refresh in SetBankCount asks
    // for its values once the proxy exists.
    switch (macro.GetObjectType()) {
    case EObjectType::PlaybackManager:
        OnManagerMacro(macro);
        break;
    case EObjectType::PlaybackBankFader:
    case EObjectType::PlaybackFader:
        if (CPrxPlaybackBank* bank = GetBank(0, macro.GetIndex0()))
            bank->OnMacro(macro);
        break;
    case EObjectType::PlaybackBankButton:
    case EObjectType::PlaybackButton:
        if (CPrxPlaybackBank* bank = GetBank(1, macro.GetIndex0()))
            bank->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CPrxPlaybackManager::OnManagerMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED || number == NOTIFY_RELEASE)
            break;
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(ECommand::GetCount);
        CMacroBatch batch;
        // Both counts are asked for, whichever list the notification was about.
        request.SetValue(Kind(0));
        batch.Add(request);
        request.SetValue(Kind(1));
        batch.Add(request);
        Send(batch);
        break;
    }
    case ECommand::GetCount:
        SetBankCount(macro.GetValue().GetUnsigned() == 0 ? 0 : 1, macro.GetValue2().GetUnsigned());
        break;
    default:
        break;
    }
}

void CPrxPlaybackManager::SetBankCount(int32_t kind, uint32_t count)
{
    kind = kind == 0 ? 0 : 1;
    count = std::min(count, kMostBanks);
    BankList& list = ListOf(kind);
    bool changed = false;
    // With 5 banks and a count of 3, the first two proxies leave and the one at 2 becomes 0.
    // Observers of the proxies that stay keep them, though they may now show another bank's
    // contents.
    while (list.size() > count) {
        std::unique_ptr<CPrxPlaybackBank> first = std::move(list.front());
        list.erase(list.begin());
        first.reset();
        changed = true;
    }
    while (list.size() < count) {
        list.push_back(std::make_unique<CPrxPlaybackBank>(this, kind));
        changed = true;
    }
    // The engine announces a count after a load and after a bank was added,
    // removed or moved: any bank proxy may now stand for another engine
    // bank, so each asks for its label and every value of its playbacks.
    for (const auto& bank : list)
        bank->Refresh();
    // A move leaves the count as it was, so the list's observers hear nothing here; the banks and
    // playbacks tell of their changes as the replies arrive.
    if (changed)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Edits of the bank list

void CPrxPlaybackManager::AddBank(int32_t kind)
{
    kind = kind == 0 ? 0 : 1;
    CMacroBatch batch;
    CMacro add(EObjectType::PlaybackManager, ECommand::Add);
    add.SetValue(Kind(kind));
    batch.Add(add);
    CMacro remove(EObjectType::PlaybackManager, ECommand::Remove);
    // The undo counts on the new bank going to the end, where its index is the count before the
    // add: with 3 banks held, it removes index 3.
    remove.SetIndex0(GetBankCount(kind));
    remove.SetValue(Kind(kind));
    batch.AddUndo(remove);
    Send(batch);
}

void CPrxPlaybackManager::RemoveBanks(const std::vector<CPrxPlaybackBank*>& banks)
{
    int32_t kind = -1;
    for (const CPrxPlaybackBank* bank : banks)
        if (bank)
            kind = bank->GetKind() == 0 ? 0 : 1;
    if (kind < 0)
        return;
    std::vector<int32_t> indexes;
    for (const CPrxPlaybackBank* bank : banks) {
        // A null entry, a bank of the other kind or one not in the list gives -1 and is left out.
        // A bank named twice is taken once, as a second Remove at its index would hit its
        // neighbour.
        const int32_t index = GetBankIndex(kind, bank);
        if (index >= 0 && std::find(indexes.begin(), indexes.end(), index) == indexes.end())
            indexes.push_back(index);
    }
    if (indexes.empty())
        return;
    // Highest first, so that a removal does not shift the banks still to go. Were 1 removed before
    // 3, index 3 would by then be the former bank 4.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());

    CMacroBatch batch;
    CMacro macro(EObjectType::PlaybackManager, ECommand::Remove);
    macro.SetValue(Kind(kind));
    for (int32_t index : indexes) {
        macro.SetIndex0(index);
        batch.Add(macro);
    }

    // Undone lowest first, so that each bank goes back between the same
    // neighbours. The engine appends a bank added at index 0; it is moved to
    // the front before its contents are restored there.
    int32_t count = GetBankCount(kind) - static_cast<int32_t>(indexes.size());
    // Here count is the number of banks in the engine's list at this point of the undo. Removing 0
    // and 2 out of 4 starts it at 2: the first bank is added, lands at 2 and is moved by -2 to the
    // front; count is then 3 and the second goes straight in at 2.
    for (auto at = indexes.rbegin(); at != indexes.rend(); ++at) {
        const int32_t index = *at;
        const CPrxPlaybackBank& bank = *GetBank(kind, index);
        CMacro add(EObjectType::PlaybackManager, ECommand::Add);
        add.SetIndex0(index);
        add.SetValue(Kind(kind));
        batch.AddUndo(add);
        // In an empty list the appended bank is at index 0 already and needs no move.
        if (index == 0 && count > 0) {
            CMacro move(EObjectType::PlaybackManager, ECommand::Move);
            move.SetIndex0(count);
            move.SetValue(Kind(kind));
            move.SetValue2(CArgument::CArgumentOfFloat(static_cast<float>(-count)));
            batch.AddUndo(move);
        }
        CMacro label(BankType(kind), ECommand::SetLabel);
        label.SetIndex0(index);
        label.SetValue(CArgument::CArgumentOfString(bank.GetLabel()));
        batch.AddUndo(label);
        // The bank put back has new playbacks, so their functions, speed and attack are restored
        // too, which a Clear would have left alone.
        for (int32_t position = 0; position < CPrxPlaybackBank::kPlaybackCount; ++position)
            bank.GetPlayback(position)->AddRestore(batch, index, position, true);
        ++count;
    }
    Send(batch);
}

void CPrxPlaybackManager::MoveBank(CPrxPlaybackBank* bank, int32_t steps)
{
    if (!bank)
        return;
    const int32_t kind = bank->GetKind() == 0 ? 0 : 1;
    const int32_t index = GetBankIndex(kind, bank);
    if (index < 0)
        return;
    // The engine stops a bank at either end of the list: the undo moves it
    // back from where it stopped. A bank that cannot move at all has an undo
    // the engine ignores.
    const int32_t last = GetBankCount(kind) - 1;
    // Added in 64 bits, as the index plus a large step count can leave the 32-bit range.
    const int64_t wanted = static_cast<int64_t>(index) + steps;
    const int32_t reached = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, last));
    const int32_t back = reached == index ? static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX))
                                          : reached;
    // From 3 in a list of 5, 9 steps reach 4: the undo starts at 4 and moves by -1. From 0, -2
    // steps go nowhere: the undo names index -2, where there is no bank, instead of moving the
    // bank at 0 by +2.
    const float moved = static_cast<float>(reached == index ? steps : reached - index);

    CMacroBatch batch;
    CMacro move(EObjectType::PlaybackManager, ECommand::Move);
    move.SetIndex0(index);
    move.SetValue(Kind(kind));
    move.SetValue2(CArgument::CArgumentOfFloat(static_cast<float>(steps)));
    batch.Add(move);
    move.SetIndex0(back);
    move.SetValue2(CArgument::CArgumentOfFloat(-moved));
    batch.AddUndo(move);
    Send(batch);
}

void CPrxPlaybackManager::ClearBanks(int32_t kind)
{
    // Another kind is ignored, where AddBank takes it as buttons; without this check ListOf would
    // have the button banks cleared.
    if (kind != 0 && kind != 1)
        return;
    const BankList& list = ListOf(kind);
    CMacroBatch batch;
    for (size_t index = 0; index < list.size(); ++index) {
        const CPrxPlaybackBank& bank = *list[index];
        const int32_t at = static_cast<int32_t>(index);
        for (int32_t position = 0; position < CPrxPlaybackBank::kPlaybackCount; ++position) {
            const CPrxPlayback& playback = *bank.GetPlayback(position);
            batch.Add(playback.Address(ECommand::Clear));
            // A Clear leaves functions, speed and attack as they are, so the undo restores just
            // what it resets.
            playback.AddRestore(batch, at, position, false);
        }
        CMacro label(BankType(kind), ECommand::SetLabel);
        label.SetIndex0(at);
        label.SetValue(CArgument::CArgumentOfString(std::string()));
        batch.Add(label);
        label.SetValue(CArgument::CArgumentOfString(bank.GetLabel()));
        batch.AddUndo(label);
    }
    Send(batch);
}
