/*
 * Switches one page between the MIDI monitor and the RS-232 monitor. BuildItem drops the view of
 * the other mode before it makes the wanted one, then hands that to the base class and has the
 * chosen lists shown.
 */
#include "gui/windows/monitor/ViewMonitorSerial.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"
#include "gui/windows/monitor/ViewMonitorRs232.h"

CViewMonitorSerial::CViewMonitorSerial(CArea2* parent, CProxyCue* hub) : CViewMonitor(parent, hub)
{
    SetName("CViewMonitorSerial");
    GetButton(kMidi)->SetText("MIDI", false);
    GetButton(kRs232)->SetText("RS-232", false);
    for (int index : {int(kMidi), int(kRs232), kInputs, kOutputs, kClear})
        GetButton(index)->SetEnabled(true);
    SetMode(0);
}

void CViewMonitorSerial::BuildItem()
{
    if (GetMode() == kRs232) {
        Drop(m_midi);
        if (!m_rs232) {
            m_rs232 = new CViewMonitorRs232(this, GetHub());
            AddChild(m_rs232);
        }
        SetItem(m_rs232);
    } else {
        Drop(m_rs232);
        // Running again in the same mode keeps the existing view and adds no second child.
        if (!m_midi) {
            m_midi = new CViewMonitorMidi(this, GetHub());
            AddChild(m_midi);
        }
        SetItem(m_midi);
    }
    ShowChosenLists();
}
