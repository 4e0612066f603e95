#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardBank.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDashboardDisplay;
class CDashboardPlayback;
class CDashboardProgrammer;
class CEngine;
class COptions;
class CPlaybackBankLink;
class CPlaybackBanksLink;
class CPlaybackControlLink;

// A window of eight playbacks onto the playback manager's banks of one
// kind (object type DashboardBankFader for kind 0, DashboardBankButton for
// kind 1): it shows one bank at a time, owns the eight playback dashboards
// that mirror its playbacks, and pages with its two buttons (0 next, 1
// previous, both together the first bank). The shown bank is remembered in
// the options.
//
// Engine thread only.
class CDashboardBank : public CEnginePart, public CBaseDashboardBank
{
public:
    static constexpr int32_t kPlaybackCount = 8;
    static constexpr uint32_t kNotifyBank = 171;
    static constexpr uint32_t kNotifyPressed = 700;
    static constexpr uint32_t kNotifyLabel = 1100;

    CDashboardBank(CEngine* engine, int32_t kind);
    ~CDashboardBank() override;

    void OnMacro(const CMacro& macro) override;
    // Looks the parts up, creates the playback dashboards and shows the
    // remembered bank.
    void Connect();
    void Disconnect();
    void Tick(double seconds);

    void SetPressed(int32_t button, bool state) override;
    // -1 shows the last bank, the count the first.
    void SelectBank(int32_t index);
    int32_t GetBankCount() const;
    // The shown bank's position in the manager; 0 when none is shown.
    int32_t GetBankIndex() const override;
    CPlaybackBankLink* GetShownBank() const { return m_shown; }
    CDashboardPlayback* GetPlaybackDashboard(int32_t position) const;
    int32_t IndexOf(const CDashboardPlayback* playback) const;
    void ReleaseShownBank();
    // After banks were added or moved: the shown bank at its new position,
    // or the bank at the shown index when none is shown.
    void Refresh();
    // A playback of the shown bank changed.
    void OnPlaybackChanged(CPlaybackControlLink* playback);
    void SetLabel(const std::string& text);
    // The bank is about to go.
    void OnBankRemoved(CPlaybackBankLink* bank);
    void SendNotification(uint32_t number);

private:
    CPlaybackBanksLink* Manager() const;
    void ShowBank(CPlaybackBankLink* bank, int32_t index);
    void MapPlaybacks();
    void RaiseBankTriggers();
    void RaisePageTrigger(int32_t button);
    int32_t Source() const;

    CEngine* m_engine;
    CDashboardProgrammer* m_panel = nullptr;
    CDashboardDisplay* m_display = nullptr;
    COptions* m_options = nullptr;
    bool m_connected = false;
    CPlaybackBankLink* m_shown = nullptr;
    int32_t m_index = -1;
    std::vector<std::unique_ptr<CDashboardPlayback>> m_playbacks;
};
