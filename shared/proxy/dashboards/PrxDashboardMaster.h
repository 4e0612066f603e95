#pragma once
#include "engine/dashboards/BaseDashboardMaster.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of the grand master. Observers hear 600 when
// blackout changes, 700 when the button's held flag changes and 900 when
// the level changes. Moving the master is never an undo step.
//
// User-interface thread only.
class CPrxDashboardMaster : public CSubject, public CBaseDashboardMaster
{
public:
    explicit CPrxDashboardMaster(CProxy* hub);

    // Macros of object type DashboardMaster.
    void OnMacro(const CMacro& macro);
    // Presses or lets go of the blackout button (entry 0).
    void SetPressed(int32_t entry, bool state) override;
    void SetLevel(int32_t entry, float level);

private:
    CProxy* m_hub;
};
