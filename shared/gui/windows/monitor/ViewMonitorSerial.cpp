#include "gui/windows/monitor/ViewMonitorSerial.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"

CViewMonitorSerial::CViewMonitorSerial(CArea2* parent, CProxyCue* hub) : CViewMonitor(parent, hub)
{
    SetName("CViewMonitorSerial");
    GetButton(kMidi)->SetText("MIDI", false);
    for (int index : {int(kMidi), kInputs, kOutputs, kClear})
        GetButton(index)->SetEnabled(true);
    SetMode(0);
}

void CViewMonitorSerial::BuildItem()
{
    if (!m_midi) {
        m_midi = new CViewMonitorMidi(this, GetHub());
        AddChild(m_midi);
    }
    SetItem(m_midi);
    ShowChosenLists();
}
