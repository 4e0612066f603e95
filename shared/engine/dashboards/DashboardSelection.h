#pragma once
#include "engine/EnginePart.h"
#include "engine/dashboards/BaseDashboardSelection.h"

#include <cstdint>

class CEngine;
class CProgrammerPanel;
class CSelectionFixture;

// The buttons that step through and fill the fixture selection (object
// type DashboardSelection): previous, next, all and none; with the
// programmer panel's Shift on, previous and next take the first and the
// last fixture. Every press and release is reported to show control as a
// "Dashboard Selection" event carrying the held flag.
//
// Engine thread only.
class CDashboardSelection : public CEnginePart, public CBaseDashboardSelection
{
public:
    explicit CDashboardSelection(CEngine* engine);

    void Connect();
    void Disconnect();

    void OnMacro(const CMacro& macro) override;
    void SetPressed(int32_t button, bool state) override;

private:
    void Act(int32_t button);

    CEngine* m_engine;
    CSelectionFixture* m_selection = nullptr;
    CProgrammerPanel* m_panel = nullptr;
    bool m_connected = false;
};
