#pragma once
#include "gui/Area2.h"

class CAreaButton;
class CAreaButtonSoft;
class CProxyCue;
class CPrxMidiManager;
class CViewOptionsMidiDevice;

// The MIDI page of the communication options: the two MIDI device slots
// and "Refresh", which lists the ports anew.
//
// User-interface thread only.
class CWindowOptionsCommMidi : public CArea2
{
public:
    CWindowOptionsCommMidi(CArea2* parent, CProxyCue* hub);

    CViewOptionsMidiDevice* GetDeviceView(int slot) const { return m_views[slot]; }
    CAreaButtonSoft* GetRefreshButton() const { return m_refresh; }

    void Layout() override;

private:
    static void OnRefresh(void* owner, CAreaButton* button);

    CPrxMidiManager* m_manager;
    CViewOptionsMidiDevice* m_views[2] = {};
    CAreaButtonSoft* m_refresh = nullptr;
};
