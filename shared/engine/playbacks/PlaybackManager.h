#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/selection/PlaybackSource.h"
#include "engine/tempo/BeatFollower.h"
#include "utils/cues/BasePlaybackManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CCuelist;
class CEngine;
class TiXmlElement;

// Every playback of the show, in banks of eight: a list of fader banks and a
// list of button banks. It routes the playbacks' macros, ticks them (button
// banks first), relays the beat clock and the cuelists' changes to them,
// acts on many at once (release all, start the background playbacks,
// release a bundle, swap two), counts the solos held per bundle, reads and
// writes the "playbacks" section, and is the playback selection's source.
//
// Engine thread only. The engine may be null.
class CPlaybackManager : public CEnginePart,
                         public CBasePlaybackManager,
                         public CPlaybackSource,
                         public CBeatFollower,
                         public CPlaybackBanksLink
{
public:
    // Banks of a kind that commands may add.
    static constexpr int32_t kMaxBanks = 32;
    // Banks of a kind a show file may hold; the rest are not read.
    static constexpr int32_t kMaxFileBanks = 256;
    // A move of this many places or more is refused.
    static constexpr int32_t kMaxMove = 512;

    CPlaybackManager(CEnginePart* parent, CEngine* engine);
    ~CPlaybackManager() override;

    void OnMacro(const CMacro& macro) override;

    // The engine's initialisation pass: the dashboard banks are reached from
    // now on, until RemoveAll.
    void Init() { m_linked = true; }
    bool IsLinked() const { return m_linked; }

    CPlaybackBank* GetBank(int32_t kind, int32_t index) const override;
    CPlayback* GetPlayback(int32_t kind, int32_t number) const override;
    int32_t GetBankCount(int32_t kind) const override;
    int32_t GetBankIndex(int32_t kind, const CPlaybackBank* bank) const;
    // The dashboards' view: the same answers through their links.
    int32_t IndexOfBank(int32_t kind, const CPlaybackBankLink* bank) const override;
    CPlaybackLink* LinkOf(const CPlayback* playback) const override;

    // The playback selection's view.
    CPlayback* GetPlayback(int32_t kind, int32_t bank, int32_t position) const override;
    int32_t GetKind(const CPlayback* playback) const override;
    int32_t GetBankIndex(const CPlayback* playback) const override;
    int32_t GetPosition(const CPlayback* playback) const override;

    CPlaybackBank* AddBank(int32_t kind, int32_t position, bool silent);
    void RemoveBank(CPlaybackBank* bank);
    void MoveBank(int32_t kind, CPlaybackBank* bank, int32_t steps);
    void Clear();
    void RemoveAll();
    void SwapPlaybacks(int32_t number1, int32_t kind1, int32_t number2, int32_t kind2);

    void Tick(bool beatBreak, double seconds);
    // Every playback without background releases. Virtual so that a
    // dashboard's test can count the calls.
    virtual void ReleaseAll();
    void StartBackground();
    void ReleaseBundle(int32_t bundle, const CPlayback* except);
    bool IsBundleSoloed(int32_t bundle) const;
    // A playback took or let go of solo in the bundle (delta +1 or -1).
    void SoloChanged(int32_t bundle, int32_t delta);
    void ResolveCuelists();
    void OnCuelistDeleted(CCuelist* cuelist);
    void RefreshPositions(CCuelist* cuelist);
    void OnCuelistNotify(CCuelist* cuelist, uint32_t number);

    // The beat clock.
    void SetStepPeriod(float seconds) override;
    void BeatStep(uint32_t step, float seconds) override;
    void BeatResync();

    bool IsModified() const;
    void SetModified(bool modified);

    void ReadXml(const TiXmlElement* section);
    // How many items the last read of the section left out.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }
    void WriteXml(TiXmlElement* section);

private:
    using BankList = std::vector<std::unique_ptr<CPlaybackBank>>;
    BankList& ListOf(int32_t kind) { return kind == 0 ? m_faders : m_buttons; }
    const BankList& ListOf(int32_t kind) const { return kind == 0 ? m_faders : m_buttons; }
    void HandleManagerMacro(const CMacro& macro);
    void AnnounceCount(int32_t kind, uint32_t count);
    void DestroyBanks();
    void Reselect(int32_t kind);
    // Every playback, fader banks first.
    template <typename Visit>
    void ForEachPlayback(Visit visit) const;

    CEngine* m_engine;
    BankList m_faders;
    BankList m_buttons;
    bool m_modified = false;
    bool m_linked = false;
    // Solos held per bundle number.
    std::map<int32_t, int32_t> m_solos;
    std::size_t m_skippedAtRead = 0;
};
