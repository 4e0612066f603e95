/*
 * Enables the two list buttons and supplies one GPIO item, which each later build hands over again
 * before the chosen lists are applied to it.
 */
#include "gui/windows/monitor/ViewMonitorGpioMain.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorGpio.h"

CViewMonitorGpioMain::CViewMonitorGpioMain(CArea2* parent, CProxyCue* hub) : CViewMonitor(parent, hub)
{
    SetName("CViewMonitorGpioMain");
    GetButton(kInputs)->SetEnabled(true);
    GetButton(kOutputs)->SetEnabled(true);
    SetMode(0);
}

void CViewMonitorGpioMain::BuildItem()
{
    if (!m_gpio) {
        m_gpio = new CViewMonitorGpio(this, GetHub());
        AddChild(m_gpio);
    }
    SetItem(m_gpio);
    ShowChosenLists();
}
