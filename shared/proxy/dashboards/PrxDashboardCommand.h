#pragma once
#include "engine/dashboards/BaseDashboardCommand.h"
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CProxy;

// The user interface's mirror of the command line's keypad. Observers hear 600 + key when a
// lamp changes and 700 + key when a held flag changes.
//
// User-interface thread only.
class CPrxDashboardCommand : public CSubject, public CBaseDashboardCommand
{
public:
    explicit CPrxDashboardCommand(CProxy* hub);

    // Macros of object type DashboardCommand.
    void OnMacro(const CMacro& macro);
    // Presses or lets go of the key in the engine.
    void SetPressed(int32_t key, bool state) override;

private:
    CProxy* m_hub;
};
