#pragma once
#include "gui/windows/monitor/ViewMonitor.h"

class CViewMonitorMidi;
class CViewMonitorRs232;

// The display page "Serial": the MIDI monitor, or the serial lines of the
// controllers, one at a time.
//
// User-interface thread only.
class CViewMonitorSerial : public CViewMonitor
{
public:
    static constexpr std::uint8_t kMidi = 0;
    static constexpr std::uint8_t kRs232 = 1;

    CViewMonitorSerial(CArea2* parent, CProxyCue* hub);

    void BuildItem() override;

    CViewMonitorMidi* GetMidi() const { return m_midi; }
    CViewMonitorRs232* GetRs232() const { return m_rs232; }

private:
    CViewMonitorMidi* m_midi = nullptr;
    CViewMonitorRs232* m_rs232 = nullptr;
};
