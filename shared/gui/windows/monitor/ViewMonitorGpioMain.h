#pragma once
#include "gui/windows/monitor/ViewMonitor.h"

class CViewMonitorGpio;

// The display page "GPIO": the controllers' general-purpose inputs and
// outputs. It has no modes and nothing to clear; "Inputs" and "Outputs"
// choose the lists shown.
//
// User-interface thread only.
class CViewMonitorGpioMain : public CViewMonitor
{
public:
    CViewMonitorGpioMain(CArea2* parent, CProxyCue* hub);

    // The item is made once and kept.
    void BuildItem() override;

    CViewMonitorGpio* GetGpio() const { return m_gpio; }

private:
    CViewMonitorGpio* m_gpio = nullptr;
};
