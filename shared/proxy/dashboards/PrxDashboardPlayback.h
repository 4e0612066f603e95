#pragma once
#include "engine/dashboards/BaseDashboardPlayback.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CPrxDashboardBank;
class CProxy;

// The user interface's mirror of one playback dashboard of a bank proxy.
// Observers hear 600 + button (lamp), 700 + button (held), 900 + level,
// 1100 (label), 7 (play state), 3 (cue count), 92 (current cue index) and
// 266 (current cue number). Presses and levels go to the engine; nothing is
// stored before the engine answers.
//
// User-interface thread only.
class CPrxDashboardPlayback : public CSubject, public CBaseDashboardPlayback
{
public:
    static constexpr uint32_t kNotifyList = 3;
    static constexpr uint32_t kNotifyState = 7;
    static constexpr uint32_t kNotifyIndex = 92;
    static constexpr uint32_t kNotifyCueNumber = 266;
    static constexpr uint32_t kNotifyLabel = 1100;

    CPrxDashboardPlayback(CPrxDashboardBank* bank, CProxy* hub, int32_t kind);

    void OnMacro(const CMacro& macro);
    void SetPressed(int32_t button, bool state) override;
    void SetLevel(int32_t level, float value);

    int32_t GetPosition() const;
    CPrxDashboardBank* GetBank() const { return m_bank; }

private:
    int32_t ObjectType() const;

    CPrxDashboardBank* m_bank;
    CProxy* m_hub;
};
