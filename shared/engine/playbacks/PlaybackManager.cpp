/*
 * Owns the fader banks and button banks as two ordered lists and hands macros, ticks, beats and
 * cuelist news on to them. A bank's place in its list is its index, and with eight playbacks to a
 * bank it also fixes each playback's number. Adding, removing, moving or loading banks therefore
 * ends by announcing the count, and where needed by reselecting the dashboard's bank. The solo
 * counts per bundle are shared by all banks, whose destructors still report to them, so the counts
 * must outlive the banks.
 */
#include "engine/playbacks/PlaybackManager.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/log/SkippedItems.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
constexpr const char* kLogSource = "Playbacks";
} // namespace

CPlaybackManager::CPlaybackManager(CEnginePart* parent, CEngine* engine)
    : CEnginePart(parent, EObjectType::PlaybackManager), m_engine(engine)
{
}

CPlaybackManager::~CPlaybackManager()
{
    // Done here rather than left to the members' own destruction, because each bank's destructor
    // calls back into SoloChanged and needs the solo counts alive.
    RemoveAll();
}

// Visits faders first, then buttons, by index and with the size read again at each bank. A visit
// that makes a list grow therefore leaves no invalid iterator behind.
template <typename Visit>
void CPlaybackManager::ForEachPlayback(Visit visit) const
{
    for (const BankList* list : {&m_faders, &m_buttons})
        for (size_t b = 0; b < list->size(); ++b)
            for (int32_t p = 0; p < CPlaybackBank::kPlaybackCount; ++p)
                visit((*list)[b]->GetPlayback(p));
}

// ---------------------------------------------------------------------------
// Lookup

CPlaybackBank* CPlaybackManager::GetBank(int32_t kind, int32_t index) const
{
    const BankList& list = ListOf(kind);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

CPlayback* CPlaybackManager::GetPlayback(int32_t kind, int32_t number) const
{
    // Number 19 is bank 2, position 3. A negative number wraps to a large one: -1 becomes
    // 4294967295, so bank 536870911, which GetBank rejects as past the end.
    const uint32_t unsignedNumber = static_cast<uint32_t>(number);
    const uint32_t bank = unsignedNumber / CPlaybackBank::kPlaybackCount;
    if (bank > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    CPlaybackBank* found = GetBank(kind, static_cast<int32_t>(bank));
    return found ? found->GetPlayback(static_cast<int32_t>(unsignedNumber % CPlaybackBank::kPlaybackCount)) : nullptr;
}

CPlayback* CPlaybackManager::GetPlayback(int32_t kind, int32_t bank, int32_t position) const
{
    CPlaybackBank* found = GetBank(kind, bank);
    return found ? found->GetPlayback(position) : nullptr;
}

int32_t CPlaybackManager::GetBankCount(int32_t kind) const
{
    // Another kind has no banks and gets 0, where AddBank would treat it as buttons.
    if (kind != 0 && kind != 1)
        return 0;
    return static_cast<int32_t>(ListOf(kind).size());
}

int32_t CPlaybackManager::GetBankIndex(int32_t kind, const CPlaybackBank* bank) const
{
    const BankList& list = ListOf(kind);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == bank)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CPlaybackManager::IndexOfBank(int32_t kind, const CPlaybackBankLink* bank) const
{
    // Compared by address only: the bank may be on its way out.
    const BankList& list = ListOf(kind);
    // A bank has several base classes, so its link part may lie at another address than the bank
    // itself. Each stored bank is converted to the link type before comparing, and the argument is
    // never followed.
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<const CPlaybackBankLink*>(list[i].get()) == bank)
            return static_cast<int32_t>(i);
    return -1;
}

CPlaybackLink* CPlaybackManager::LinkOf(const CPlayback* playback) const
{
    // Only a playback of one of our banks; the address is not trusted
    // before it is found there.
    if (!playback)
        return nullptr;
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list) {
            // The result is taken from the bank's own array, so an unknown or outdated address
            // leads to null instead of being used.
            const int32_t position = bank->GetPosition(playback);
            if (position >= 0)
                return bank->GetPlayback(position);
        }
    return nullptr;
}

int32_t CPlaybackManager::GetKind(const CPlayback* playback) const
{
    // Null gives 0, the same answer as a fader. Unlike LinkOf, this follows the pointer, so the
    // playback must still exist.
    return playback ? playback->GetKind() : 0;
}

int32_t CPlaybackManager::GetBankIndex(const CPlayback* playback) const
{
    if (!playback || !playback->GetBank())
        return -1;
    return GetBankIndex(playback->GetKind(), playback->GetBank());
}

int32_t CPlaybackManager::GetPosition(const CPlayback* playback) const
{
    return playback ? playback->GetIndex() : -1;
}

// ---------------------------------------------------------------------------
// Changing the banks

void CPlaybackManager::AnnounceCount(int32_t kind, uint32_t count)
{
    // The kind goes in the first value and the count in the second, the same layout as the
    // GetCount reply. The count is a parameter because RemoveAll announces 0 while the banks still
    // exist.
    CMacro macro(EObjectType::PlaybackManager, ECommand::GetCount);
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind)));
    macro.SetValue2(CArgument::CArgumentOfUnsigned(count));
    Notify(macro);
}

void CPlaybackManager::Reselect(int32_t kind)
{
    // Nothing is reselected until the manager is linked. The engine's flag is true for faders,
    // whose kind is 0.
    if (m_engine && m_linked)
        m_engine->ReselectDashboardBank(kind == 0);
}

CPlaybackBank* CPlaybackManager::AddBank(int32_t kind, int32_t position, bool silent)
{
    kind = kind == 0 ? 0 : 1;
    BankList& list = ListOf(kind);
    if (list.size() >= static_cast<size_t>(kMaxBanks))
        return nullptr;
    auto bank = std::make_unique<CPlaybackBank>(this, m_engine, kind);
    // The plain pointer is kept because the unique pointer is empty once moved; the list owns the
    // bank from then on.
    CPlaybackBank* added = bank.get();
    // Only a position inside the list inserts. With three banks, 1 puts the new one between the
    // first and second, while 0, -1 and 3 append it.
    if (position <= 0 || static_cast<size_t>(position) >= list.size())
        list.push_back(std::move(bank));
    else
        list.insert(list.begin() + position, std::move(bank));
    // A silent caller has to reselect, announce and settle the modified flag itself, as ReadXml
    // does once after both lists are filled.
    if (!silent) {
        Reselect(kind);
        AnnounceCount(kind, static_cast<uint32_t>(list.size()));
        m_modified = true;
    }
    return added;
}

void CPlaybackManager::RemoveBank(CPlaybackBank* bank)
{
    if (!bank)
        return;
    const int32_t kind = bank->GetKind();
    BankList& list = ListOf(kind);
    const int32_t index = GetBankIndex(kind, bank);
    if (index < 0)
        return;
    // The bank leaves the list before it is destroyed, so whatever its destructor calls finds
    // neither an empty slot nor a half-destroyed bank. The caller's pointer is dead once this
    // returns.
    std::unique_ptr<CPlaybackBank> removed = std::move(list[static_cast<size_t>(index)]);
    list.erase(list.begin() + index);
    removed.reset();
    AnnounceCount(kind, static_cast<uint32_t>(list.size()));
    m_modified = true;
}

void CPlaybackManager::MoveBank(int32_t kind, CPlaybackBank* bank, int32_t steps)
{
    // The limit bounds the loop and also keeps the smallest integer away from std::abs, which has
    // no valid result for it.
    if (!bank || steps >= kMaxMove || steps <= -kMaxMove)
        return;
    BankList& list = ListOf(kind);
    int32_t index = GetBankIndex(kind, bank);
    // Also ends here when the bank belongs to the other kind, since only the list of the given
    // kind is searched.
    if (index < 0)
        return;
    const int32_t from = index;
    const int32_t last = static_cast<int32_t>(list.size()) - 1;
    // Swapping neighbours keeps the order of the banks passed over. In a list of four, moving
    // index 1 by 5 swaps with 2 and then 3, and stops there because 4 is past the end.
    for (int32_t i = 0; i < std::abs(steps); ++i) {
        const int32_t next = steps > 0 ? index + 1 : index - 1;
        if (next < 0 || next > last)
            break;
        std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(next)]);
        index = next;
    }
    // Zero steps, or a bank already at that end, changes nothing and leaves the show unmodified.
    if (index == from)
        return;
    // A move is a change of the show, and the dashboard keeps its bank.
    m_modified = true;
    Reselect(kind);
}

void CPlaybackManager::DestroyBanks()
{
    for (BankList* list : {&m_faders, &m_buttons}) {
        while (!list->empty()) {
            // Taking banks from the back keeps the indices of the remaining ones valid. As in
            // RemoveBank, each is out of the list before its destructor runs.
            std::unique_ptr<CPlaybackBank> bank = std::move(list->back());
            list->pop_back();
            bank.reset();
        }
    }
}

void CPlaybackManager::Clear()
{
    DestroyBanks();
    // Leaves one fresh bank of each kind. Since these are not silent, each reselects the
    // dashboard, announces a count of 1 and marks the show modified.
    AddBank(0, 0, false);
    AddBank(1, 0, false);
}

void CPlaybackManager::RemoveAll()
{
    // Listeners hear of zero banks before any bank is destroyed.
    AnnounceCount(0, 0);
    AnnounceCount(1, 0);
    DestroyBanks();
    m_linked = false;
    // Cleared last, because the bank destructors above still subtract their solos.
    m_solos.clear();
}

void CPlaybackManager::SwapPlaybacks(int32_t number1, int32_t kind1, int32_t number2, int32_t kind2)
{
    CPlayback* first = GetPlayback(kind1, number1);
    CPlayback* second = GetPlayback(kind2, number2);
    if (!first || !second || first == second)
        return;
    // The first playback's cuelist and bundle are saved before they are overwritten. Cuelist and
    // bundle are what is passed across; levels and button functions are not exchanged here.
    CCuelist* cuelist1 = first->GetCuelist();
    const int32_t bundle1 = first->GetBundle();
    first->AssignCuelist(second->GetCuelist());
    first->SetBundle(second->GetBundle());
    second->AssignCuelist(cuelist1);
    second->SetBundle(bundle1);
}

// ---------------------------------------------------------------------------
// Acting on many playbacks

void CPlaybackManager::Tick(bool beatBreak, double seconds)
{
    // Buttons tick before faders, the reverse of the order used for beat steps and the other
    // walks.
    for (const BankList* list : {&m_buttons, &m_faders})
        for (size_t b = 0; b < list->size(); ++b)
            (*list)[b]->Tick(beatBreak, seconds);
}

void CPlaybackManager::ReleaseAll()
{
    ForEachPlayback([](CPlayback* playback) {
        if (!playback->GetBackground())
            playback->Release();
    });
}

void CPlaybackManager::StartBackground()
{
    // Acts on exactly the playbacks that ReleaseAll leaves alone.
    ForEachPlayback([](CPlayback* playback) {
        if (playback->GetBackground())
            playback->GoIfStopped();
    });
}

void CPlaybackManager::ReleaseBundle(int32_t bundle, const CPlayback* except)
{
    if (bundle == 0)
        return;
    // A bundle spans both kinds and all banks, so a fader can release a button. The exception is
    // left running even though it carries the same bundle.
    ForEachPlayback([bundle, except](CPlayback* playback) {
        if (playback != except && playback->GetBundle() == bundle)
            playback->Release();
    });
}

bool CPlaybackManager::IsBundleSoloed(int32_t bundle) const
{
    // Uses find because indexing would add an entry for each bundle merely asked about.
    const auto found = m_solos.find(bundle);
    return found != m_solos.end() && found->second > 0;
}

void CPlaybackManager::SoloChanged(int32_t bundle, int32_t delta)
{
    // A missing bundle starts at 0. Two solos give 2, and the bundle stays soloed until both are
    // gone. The entry is erased at 0 or below, so a surplus -1 cannot cancel a later +1; count
    // must not be used after that.
    int32_t& count = m_solos[bundle];
    count += delta;
    if (count <= 0)
        m_solos.erase(bundle);
}

void CPlaybackManager::ResolveCuelists()
{
    ForEachPlayback([](CPlayback* playback) { playback->ResolveCuelist(false); });
}

void CPlaybackManager::OnCuelistDeleted(CCuelist* cuelist)
{
    // Sent to every playback without a filter, so each decides for itself whether the cuelist
    // concerns it.
    ForEachPlayback([cuelist](CPlayback* playback) { playback->OnCuelistDeleted(cuelist); });
}

void CPlaybackManager::RefreshPositions(CCuelist* cuelist)
{
    // The null check matters: unbound playbacks have a null cuelist and would otherwise all match.
    // The walk goes on after a match because several playbacks may run the same cuelist.
    ForEachPlayback([cuelist](CPlayback* playback) {
        if (cuelist && playback->GetCuelist() == cuelist)
            playback->RefreshPosition();
    });
}

void CPlaybackManager::OnCuelistNotify(CCuelist* cuelist, uint32_t number)
{
    ForEachPlayback([cuelist, number](CPlayback* playback) {
        if (cuelist && playback->GetCuelist() == cuelist)
            playback->OnCuelistNotify(cuelist, number);
    });
}

void CPlaybackManager::SetStepPeriod(float seconds)
{
    // Each bank stores the period as well as passing it on, so its playbacks can ask for it later.
    for (const BankList* list : {&m_faders, &m_buttons})
        for (size_t b = 0; b < list->size(); ++b)
            (*list)[b]->SetStepPeriod(seconds);
}

void CPlaybackManager::BeatStep(uint32_t step, float seconds)
{
    for (const BankList* list : {&m_faders, &m_buttons})
        for (size_t b = 0; b < list->size(); ++b)
            (*list)[b]->BeatStep(step, seconds);
}

void CPlaybackManager::BeatResync()
{
    for (const BankList* list : {&m_faders, &m_buttons})
        for (size_t b = 0; b < list->size(); ++b)
            (*list)[b]->BeatResync();
}

// ---------------------------------------------------------------------------
// Macros

void CPlaybackManager::OnMacro(const CMacro& macro)
{
    // The object type decides the kind and index 0 the bank. Macros for a playback also go through
    // its bank, which picks the playback by index 1. A bank index that does not exist drops the
    // macro.
    switch (macro.GetObjectType()) {
    case EObjectType::PlaybackManager:
        HandleManagerMacro(macro);
        break;
    case EObjectType::PlaybackBankFader:
    case EObjectType::PlaybackFader:
        if (CPlaybackBank* bank = GetBank(0, macro.GetIndex0()))
            bank->OnMacro(macro);
        break;
    case EObjectType::PlaybackBankButton:
    case EObjectType::PlaybackButton:
        if (CPlaybackBank* bank = GetBank(1, macro.GetIndex0()))
            bank->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CPlaybackManager::HandleManagerMacro(const CMacro& macro)
{
    const int32_t kind = macro.GetValue().GetUnsigned() == 0 ? 0 : 1;
    switch (macro.GetCommand()) {
    case ECommand::GetCount: {
        // The reply starts as a copy of the request, so everything but the two values stays as the
        // asker sent it.
        CMacro reply = macro;
        reply.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kind)));
        reply.SetValue2(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetBankCount(kind))));
        CMacroBatch batch;
        batch.Add(reply);
        SendBatch(batch);
        break;
    }
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        AddBank(kind, macro.GetIndex0(), false);
        break;
    case ECommand::Remove:
        // An index outside the list gives null, which RemoveBank ignores.
        RemoveBank(GetBank(kind, macro.GetIndex0()));
        break;
    case ECommand::Move: {
        // A step count that is not a finite number moves nothing; the limit
        // applies to what remains.
        const float steps = macro.GetValue2().GetFloat();
        CPlaybackBank* bank = GetBank(kind, macro.GetIndex0());
        // These tests must come before the cast, since converting NaN or an out-of-range float to
        // an integer is undefined. The cast drops the fraction: 2.9 moves two steps, -2.9 two the
        // other way.
        if (!bank || !std::isfinite(steps) || std::fabs(steps) >= static_cast<float>(kMaxMove))
            break;
        MoveBank(kind, bank, static_cast<int32_t>(steps));
        // Sent even though a move never changes the count, and also when the bank was already at
        // the end.
        AnnounceCount(kind, static_cast<uint32_t>(GetBankCount(kind)));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Modified and show file

bool CPlaybackManager::IsModified() const
{
    // The manager's own flag covers adding, removing and moving banks; changes inside a bank are
    // found by asking the banks.
    if (m_modified)
        return true;
    for (const BankList* list : {&m_faders, &m_buttons})
        for (const auto& bank : *list)
            if (bank->IsModified())
                return true;
    return false;
}

void CPlaybackManager::SetModified(bool modified)
{
    m_modified = modified;
    if (!modified)
        for (BankList* list : {&m_faders, &m_buttons})
            for (auto& bank : *list)
                bank->SetModified(false);
}

void CPlaybackManager::ReadXml(const TiXmlElement* section)
{
    // The old banks go even when there is no section; the show then gets one empty bank of each
    // kind below.
    DestroyBanks();
    // What is left out is counted by kind: one line for each kind says how many.
    CSkippedItems unplaced;
    CSkippedItems others;
    std::size_t beyondAll = 0;
    if (section) {
        for (const TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const std::string name = child->ValueStr();
            int32_t kind = -1;
            if (name == "faders")
                kind = 0;
            else if (name == "buttons")
                kind = 1;
            else {
                // An unknown group counts as one skipped element, whatever it contains.
                others.Add(name);
                continue;
            }
            // The list is not emptied for each group, so a second group of the same name appends
            // to the first and the bank limit applies to both together.
            BankList& list = ListOf(kind);
            std::size_t beyond = 0;
            for (const TiXmlElement* element = child->FirstChildElement(); element;
                 element = element->NextSiblingElement()) {
                if (element->ValueStr() != "bank") {
                    others.Add(element->ValueStr());
                    continue;
                }
                if (list.size() >= static_cast<size_t>(kMaxFileBanks)) {
                    ++beyond;
                    continue;
                }
                // The bank joins the list before it is read, because the macros it sends while
                // reading carry its index, which would be -1 outside the list.
                list.push_back(std::make_unique<CPlaybackBank>(this, m_engine, kind));
                list.back()->ReadXml(element, &unplaced);
            }
            if (beyond > 0)
                LogMessage(kLogSource,
                           std::string("The show holds more than ") + std::to_string(kMaxFileBanks) + " " +
                               (kind == 0 ? "fader" : "button") + " banks; the rest are skipped (" +
                               std::to_string(beyond) + ")",
                           2);
            beyondAll += beyond;
        }
    }
    others.Log(kLogSource, 2, "An element \"" + others.GetFirst() + "\" the playbacks do not know was skipped",
               "elements the playbacks do not know were skipped");
    // The total adds up misplaced playbacks, banks over the limit and unknown elements. It is set
    // whether or not anything was skipped, so it describes the latest read only.
    m_skippedAtRead = unplaced.GetCount() + beyondAll + others.GetCount();
    unplaced.Log(kLogSource, 2, "A playback with the index \"" + unplaced.GetFirst() + "\" was skipped: not a number 0 to " +
                     std::to_string(CPlaybackBank::kPlaybackCount - 1),
                 "playbacks with an index that is not a number 0 to " +
                     std::to_string(CPlaybackBank::kPlaybackCount - 1) + " were skipped");
    // Guarantees at least one bank of each kind after loading. They are added silently because the
    // announcements follow for both lists.
    for (int32_t kind : {0, 1})
        if (ListOf(kind).empty())
            AddBank(kind, 0, true);
    // New banks start out modified, so the flags are cleared once everything is in place,
    // including the banks just added.
    SetModified(false);
    Reselect(0);
    Reselect(1);
    AnnounceCount(0, static_cast<uint32_t>(m_faders.size()));
    AnnounceCount(1, static_cast<uint32_t>(m_buttons.size()));
}

void CPlaybackManager::WriteXml(TiXmlElement* section)
{
    for (int32_t kind : {0, 1}) {
        // Both groups are written even when a list is empty. Banks carry no index of their own
        // here; their order in the group becomes their index on reading.
        auto* group = new TiXmlElement(kind == 0 ? "faders" : "buttons");
        for (auto& bank : ListOf(kind)) {
            auto* element = new TiXmlElement("bank");
            bank->WriteXml(element);
            group->LinkEndChild(element);
        }
        section->LinkEndChild(group);
    }
    // Each bank cleared its own flags while writing; this also clears the manager's. It happens
    // once the elements are built, before this code knows of any file being saved.
    SetModified(false);
}
