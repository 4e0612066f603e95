#pragma once
#include "gui/windows/monitor/ViewMonitor.h"

class CViewMonitorArtNet;
class CViewMonitorOsc;
class CViewMonitorUdp;

// The display page "Network": the OSC, UDP or Art-Net monitor, one at a
// time, made when its mode is chosen and deleted with another.
//
// User-interface thread only.
class CViewMonitorNetwork : public CViewMonitor
{
public:
    static constexpr std::uint8_t kOsc = 0;
    static constexpr std::uint8_t kUdp = 1;
    static constexpr std::uint8_t kArtNet = 2;

    CViewMonitorNetwork(CArea2* parent, CProxyCue* hub);

    void BuildItem() override;

    CViewMonitorOsc* GetOsc() const { return m_osc; }
    CViewMonitorUdp* GetUdp() const { return m_udp; }
    CViewMonitorArtNet* GetArtNet() const { return m_artNet; }

private:
    CViewMonitorOsc* m_osc = nullptr;
    CViewMonitorUdp* m_udp = nullptr;
    CViewMonitorArtNet* m_artNet = nullptr;
};
