#pragma once
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"
#include "proxy/selection/PrxSelectionSources.h"
#include "utils/cues/BasePlaybackManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxCuelistLookup;
class CPrxPlayback;
class CPrxPlaybackBank;
class CWatchSet;

// The user interface's mirror of the playback manager: a list of fader bank
// proxies and a list of button bank proxies, each following the engine's
// count of its kind (a smaller count takes bank proxies from the front).
// It hands the macros of banks and playbacks to the bank proxy at index 0,
// offers the edits of the bank list (each one undo step), is the list the
// rename dialog checks bank labels against and the source through which the
// playback selection's mirror names playbacks.
//
// Object type 60, no indexes.
//
// User-interface thread only.
class CPrxPlaybackManager : public CSubject,
                            public CBasePlaybackManager,
                            public CLabelContext,
                            public CPrxPlaybackSource
{
public:
    // Starts with one fader bank and one button bank. Without a hub the
    // batches are dropped.
    explicit CPrxPlaybackManager(CProxy* hub);
    // Tells its observers of the release, then deletes the fader banks and
    // then the button banks, each list the last first.
    ~CPrxPlaybackManager() override;

    // Object types 60, 61, 62, 64 and 65; any other is ignored.
    void OnMacro(const CMacro& macro);

    // Kind 0 fader banks, 1 button banks; null for another kind or an index
    // out of range.
    CPrxPlaybackBank* GetBank(int32_t kind, int32_t index) const;
    // 0 for another kind.
    int32_t GetBankCount(int32_t kind) const;
    // -1 when the bank is not in that list or for another kind.
    int32_t GetBankIndex(int32_t kind, const CPrxPlaybackBank* bank) const;
    // Whether any playback has the bundle, fader banks first.
    bool IsBundleUsed(int32_t bundle) const;

    // The list of a kind to the count: surplus bank proxies leave from the
    // front, missing ones are appended; every bank of the list then asks for
    // its label and its playbacks' values (Refresh), and NOTIFY_LIST follows
    // when the list changed.
    void SetBankCount(int32_t kind, uint32_t count);

    // Edits of the bank list, each one undo step.
    void AddBank(int32_t kind);
    // Banks of one kind (that of the last bank in the list); empty entries
    // and banks the manager does not hold are skipped.
    void RemoveBanks(const std::vector<CPrxPlaybackBank*>& banks);
    void MoveBank(CPrxPlaybackBank* bank, int32_t steps);
    // Empties every playback of the kind's banks and their labels.
    void ClearBanks(int32_t kind);

    // Refills the watch set with every fader bank and then every button
    // bank; nothing without a set.
    void ObserveBanks(CObserver* area, CWatchSet* set);
    // Refills the watch set with every playback of every fader bank and then
    // of every button bank, in position order; nothing without a set.
    void ObservePlaybacks(CObserver* area, CWatchSet* set);

    // The labels of the fader banks and then the button banks, for the
    // rename dialog.
    uint32_t GetLabelCount() const override;
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    // The playback selection's view.
    CPrxPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const override;
    int32_t GetKind(const CPrxPlayback* playback) const override;
    int32_t GetBankIndex(const CPrxPlayback* playback) const override;
    int32_t GetPosition(const CPrxPlayback* playback) const override;
    CSubject* SubjectOf(CPrxPlayback* playback) const override;

    // How playbacks find the cuelist proxy of their label; may stay null.
    void SetCuelistLookup(const CPrxCuelistLookup* lookup) { m_cuelists = lookup; }
    const CPrxCuelistLookup* GetCuelistLookup() const { return m_cuelists; }

    // Through the hub; an empty batch is not sent.
    void Send(const CMacroBatch& batch) const;

private:
    using BankList = std::vector<std::unique_ptr<CPrxPlaybackBank>>;
    BankList& ListOf(int32_t kind) { return kind == 0 ? m_faders : m_buttons; }
    const BankList& ListOf(int32_t kind) const { return kind == 0 ? m_faders : m_buttons; }
    void OnManagerMacro(const CMacro& macro);

    BankList m_faders;
    BankList m_buttons;
    CProxy* m_hub;
    const CPrxCuelistLookup* m_cuelists = nullptr;
};
