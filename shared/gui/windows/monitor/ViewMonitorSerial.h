#pragma once
#include "gui/windows/monitor/ViewMonitor.h"

class CViewMonitorMidi;

// The display page "Serial": the MIDI monitor. (The serial lines of the
// controllers join it as a second mode once the desk mirrors them.)
//
// User-interface thread only.
class CViewMonitorSerial : public CViewMonitor
{
public:
    static constexpr std::uint8_t kMidi = 0;

    CViewMonitorSerial(CArea2* parent, CProxyCue* hub);

    void BuildItem() override;

    CViewMonitorMidi* GetMidi() const { return m_midi; }

private:
    CViewMonitorMidi* m_midi = nullptr;
};
