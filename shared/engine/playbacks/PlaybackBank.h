#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/playbacks/Playback.h"
#include "utils/cues/BasePlaybackBank.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CEngine;
class CPlaybackManager;
class CSkippedItems;
class TiXmlElement;

// Eight playbacks of one kind (faders or buttons) under a label, and the
// services they need: their bank's index, bundle release and the solo
// question across all banks, the current beat step period and the refresh
// of the dashboard bank that shows them.
//
// Engine thread only. The manager and the engine may be null.
class CPlaybackBank : public CEnginePart, public CBasePlaybackBank, public CPlaybackBankLink
{
public:
    using CPlaybackBankLink::kPlaybackCount;
    // The eighth of a beat at 120 beats per minute.
    static constexpr float kDefaultStepPeriod = 0.0625f;

    // Object type 61 for faders (kind 0), 62 for buttons.
    CPlaybackBank(CPlaybackManager* manager, CEngine* engine, int32_t kind);
    ~CPlaybackBank() override;

    void OnMacro(const CMacro& macro) override;

    std::string GetLabel() const override { return CBasePlaybackBank::GetLabel(); }
    CPlayback* GetPlayback(int32_t position) const override;
    int32_t GetPosition(const CPlayback* playback) const;
    // The bank's place among the manager's banks of its kind; -1 without one.
    int32_t GetIndex() const;
    CPlaybackManager* GetManager() const { return m_manager; }
    void SetLabel(const std::string& label);

    float GetStepPeriod() const { return m_stepPeriod; }
    void SetStepPeriod(float seconds);
    void BeatStep(uint32_t step, float seconds);
    void BeatResync();
    void Tick(bool beatBreak, double seconds);

    // Every playback without background releases.
    void ReleaseForeground() override;
    void ReleaseBundle(int32_t bundle, const CPlayback* except);
    bool IsBundleSoloed(int32_t bundle) const;
    // A playback's solo flag or bundle changed: the manager keeps count.
    void SoloChanged(int32_t bundle, int32_t delta);
    void RefreshDashboard(CPlayback* playback);

    bool IsModified() const;
    void SetModified(bool modified);

    // Playbacks without a usable "index" are left out and counted in
    // `unplaced` when given.
    void ReadXml(const TiXmlElement* element, CSkippedItems* unplaced = nullptr);
    void WriteXml(TiXmlElement* element);

private:
    bool IsFader() const { return GetKind() == 0; }
    // Whether the dashboard bank of this kind shows this bank.
    bool IsShown() const;

    CPlaybackManager* m_manager;
    CEngine* m_engine;
    std::array<std::unique_ptr<CPlayback>, kPlaybackCount> m_playbacks;
    bool m_modified = true;
    float m_stepPeriod = kDefaultStepPeriod;
};
