#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardPlayback.h"
#include "engine/dashboards/PressTimer.h"

#include <array>
#include <cstdint>

class CCommandLine;
class CDashboardBank;
class CDashboardDisplay;
class CDashboardFixture;
class CDashboardProgrammer;
class CEngine;
class CPlaybackControlLink;
class CProgrammer;
class CSelectionCuelist;
class CSelectionPlayback;

// One of the eight playbacks a bank dashboard shows (object type
// DashboardPlaybackFader or DashboardPlaybackButton, addressed by its
// position in the bank): four buttons that run the playback's button
// functions or, with a mode of the dashboard programmer latched, that mode
// on the playback; four levels passed to the playback; and the playback's
// label, play state and current cue, refreshed from it. Every change of a
// button, a level, the play state or the pickup flag is reported to show
// control.
//
// Engine thread only.
class CDashboardPlayback : public CEnginePart, public CBaseDashboardPlayback
{
public:
    static constexpr uint32_t kNotifyState = 7;
    static constexpr uint32_t kNotifyPressed = 700;
    static constexpr uint32_t kNotifyLevel = 900;

    CDashboardPlayback(CDashboardBank* bank, CEngine* engine, int32_t kind, int32_t position);

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t button, bool state) override;
    void SetLevel(int32_t level, float value);
    void SetPickup(bool state);
    bool GetPickup() const { return m_pickup; }
    // A different playback (or none) is refreshed from at once and clears pickup.
    void SetPlayback(CPlaybackControlLink* playback);
    CPlaybackControlLink* GetPlayback() const { return m_playback; }
    void Refresh();
    void Tick(double seconds);
    void RaiseAllTriggers();
    void SendNotification(uint32_t number);

    int32_t GetPosition() const { return m_position; }

private:
    void OnModeButton(bool state);
    void OnLongPress(int32_t button);
    void RunFunction(int32_t button, bool down);
    bool IsModeOn(int32_t button) const;
    void ResetMode(int32_t button);
    void SelectPlayback();
    void RecordMode();
    void LoadIntoProgrammer();
    int32_t GetBankIndex() const;
    void RaiseButtonTrigger(int32_t button);
    void RaiseLevelTrigger(int32_t level);
    void RaiseStateTrigger();
    void RaisePickupTrigger();
    int32_t PlaybackSource() const;
    int32_t GridSource() const;

    CDashboardBank* m_bank;
    CEngine* m_engine;
    int32_t m_position;
    CDashboardProgrammer* m_panel = nullptr;
    CDashboardDisplay* m_display = nullptr;
    CDashboardFixture* m_fixtureGrid = nullptr;
    CProgrammer* m_programmer = nullptr;
    CCommandLine* m_commandLine = nullptr;
    CSelectionPlayback* m_playbacks = nullptr;
    CSelectionCuelist* m_cuelists = nullptr;
    CPlaybackControlLink* m_playback = nullptr;
    std::array<CPressTimer, kButtonCount> m_timers{};
    bool m_handled = false;
    bool m_pickup = false;
};
