/*
 * Shows one of three protocol monitors according to the page's mode. BuildItem drops the two that
 * do not belong to the mode, makes the chosen one if it is not there yet, hands it to the page and
 * applies the chosen lists.
 */
#include "gui/windows/monitor/ViewMonitorNetwork.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorArtNet.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "gui/windows/monitor/ViewMonitorUdp.h"

CViewMonitorNetwork::CViewMonitorNetwork(CArea2* parent, CProxyCue* hub) : CViewMonitor(parent, hub)
{
    SetName("CViewMonitorNetwork");
    GetButton(kOsc)->SetText("OSC", false);
    GetButton(kUdp)->SetText("UDP", false);
    GetButton(kArtNet)->SetText("Art-Net", false);
    for (int index : {0, 1, 2, kInputs, kOutputs, kClear})
        GetButton(index)->SetEnabled(true);
    // Comes after the buttons have been given their titles and enabled.
    SetMode(0);
}

void CViewMonitorNetwork::BuildItem()
{
    const std::uint8_t mode = GetMode();
    if (mode == kArtNet) {
        // The dropped pointers must end up null, as the tests below take a non-null one for a
        // living item.
        Drop(m_osc);
        Drop(m_udp);
        if (!m_artNet) {
            m_artNet = new CViewMonitorArtNet(this, GetHub());
            AddChild(m_artNet);
        }
        SetItem(m_artNet);
    } else if (mode == kUdp) {
        Drop(m_osc);
        Drop(m_artNet);
        if (!m_udp) {
            m_udp = new CViewMonitorUdp(this, GetHub());
            AddChild(m_udp);
        }
        SetItem(m_udp);
    } else {
        // A mode other than UDP or Art-Net ends up here and shows OSC.
        Drop(m_artNet);
        Drop(m_udp);
        if (!m_osc) {
            m_osc = new CViewMonitorOsc(this, GetHub());
            AddChild(m_osc);
        }
        SetItem(m_osc);
    }
    // The Art-Net monitor shows one universe: no lists to toggle or clear.
    for (int index : {kInputs, kOutputs, kClear})
        GetButton(index)->SetEnabled(!m_artNet);
    ShowChosenLists();
}
