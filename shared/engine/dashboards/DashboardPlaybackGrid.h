#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardPlaybackGrid.h"
#include "engine/dashboards/PressTimer.h"

#include <array>
#include <cstdint>

class CCommandLine;
class CDashboardDisplay;
class CDashboardFixture;
class CDashboardProgrammer;
class CEngine;
class CPlaybackBanksLink;
class CPlaybackControlLink;
class CProgrammer;
class CSelectionCuelist;
class CSelectionPlayback;

// One key per playback across the banks of one kind, without paging: cell
// n works the playback manager's playback number n. A released cell runs
// Go+ (Go- with Shift) or the latched mode of the dashboard programmer on
// its playback; a cell held for a second releases it. The button grid and
// the fader grid are this design for button and fader playbacks.
//
// Engine thread only.
class CDashboardPlaybackGrid : public CEnginePart, public CBaseDashboardPlaybackGrid
{
public:
    static constexpr uint32_t kNotifyLit = 600;
    static constexpr uint32_t kNotifyPressed = 700;

    // Kind 1 works button playbacks, 0 fader playbacks.
    CDashboardPlaybackGrid(CEngine* engine, int32_t objectType, int32_t kind);

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t cell, bool state) override;
    void SetLit(int32_t cell, bool state) override;
    void Connect();
    void Disconnect();
    void Tick(double seconds);
    void SendNotification(uint32_t number);

    int32_t GetKind() const { return m_kind; }

private:
    CPlaybackControlLink* GetPlayback(int32_t cell) const;
    void OnRelease(int32_t cell, CPlaybackControlLink* playback);
    void OnLongPress(int32_t cell);
    bool IsModeOn(int32_t button) const;
    void ResetMode(int32_t button);
    void Select(CPlaybackControlLink* playback);

    CEngine* m_engine;
    int32_t m_kind;
    CDashboardDisplay* m_display = nullptr;
    CDashboardProgrammer* m_panel = nullptr;
    CDashboardFixture* m_fixtureGrid = nullptr;
    CProgrammer* m_programmer = nullptr;
    CCommandLine* m_commandLine = nullptr;
    CSelectionPlayback* m_playbacks = nullptr;
    CSelectionCuelist* m_cuelists = nullptr;
    bool m_connected = false;
    std::array<CPressTimer, kCellCount> m_timers{};
    std::array<bool, kCellCount> m_handled{};
};
