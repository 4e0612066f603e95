#pragma once
#include "engine/dashboards/BaseDashboardBank.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMacro;
class CProxy;
class CPrxDashboardPlayback;

// The user interface's mirror of a bank dashboard and its eight playback
// dashboards. Observers hear 171 (bank index), 1100 (label), 600 + button
// and 700 + button.
//
// User-interface thread only.
class CPrxDashboardBank : public CSubject, public CBaseDashboardBank
{
public:
    static constexpr int32_t kPlaybackCount = 8;

    CPrxDashboardBank(CProxy* hub, int32_t kind);
    ~CPrxDashboardBank() override;

    // Its own macros, and those of its playback dashboards by index 0.
    void OnMacro(const CMacro& macro);
    void SetPressed(int32_t button, bool state) override;
    int32_t GetBankIndex() const override { return m_bankIndex; }
    // Null past the eighth.
    CPrxDashboardPlayback* GetItem(int32_t position) const;
    int32_t IndexOf(const CPrxDashboardPlayback* playback) const;

private:
    int32_t ObjectType() const;

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxDashboardPlayback>> m_playbacks;
    int32_t m_bankIndex = 0;
};
