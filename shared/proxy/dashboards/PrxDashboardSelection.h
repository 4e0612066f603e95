#pragma once
#include "engine/dashboards/BaseDashboardSelection.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of the selection buttons (previous, next, all, none). Observers hear 600 + button when a
// lamp changes and 700 + button when a held flag changes.
//
// User-interface thread only.
class CPrxDashboardSelection : public CSubject, public CBaseDashboardSelection
{
public:
    explicit CPrxDashboardSelection(CProxy* hub);

    // Macros of object type DashboardSelection.
    void OnMacro(const CMacro& macro);
    // Presses or lets go of the button in the engine.
    void SetPressed(int32_t button, bool state) override;

private:
    CProxy* m_hub;
};
