#pragma once
#include "gui/Area2.h"

#include <array>

class CAreaButton;
class CAreaButtonSoft;
class CProxyStagorin;
class CPrxOptions;
class CWindowOptionsCommAudio;
class CWindowOptionsCommMidi;
class CWindowOptionsCommOsc;
class CWindowOptionsCommTimecode;

// The communication page of the options: four tabs down the right edge,
// "MIDI", "OSC & UDP", "Timecode" and "Audio", each showing its sub-page.
//
// User-interface thread only.
class CWindowOptionsComm : public CArea2
{
public:
    enum ETab { kMidi = 0, kOsc = 1, kTimecode = 2, kAudio = 3 };

    CWindowOptionsComm(CArea2* parent, CProxyStagorin* hub);

    // Each sub-page visible exactly when this page is and its tab is on.
    void ShowPages();
    void SelectTab(ETab tab);
    ETab GetTab() const { return m_tab; }

    CAreaButtonSoft* GetTabButton(ETab tab) const { return m_tabs[tab]; }
    CWindowOptionsCommMidi* GetMidiPage() const { return m_midi; }
    CWindowOptionsCommOsc* GetOscPage() const { return m_osc; }
    CWindowOptionsCommTimecode* GetTimecodePage() const { return m_timecode; }
    CWindowOptionsCommAudio* GetAudioPage() const { return m_audio; }

    void SetVisible(bool visible) override;
    void Layout() override;

private:
    static void OnTab(void* owner, CAreaButton* button);

    std::array<CAreaButtonSoft*, 4> m_tabs{};
    CWindowOptionsCommOsc* m_osc = nullptr;
    CWindowOptionsCommMidi* m_midi = nullptr;
    CWindowOptionsCommTimecode* m_timecode = nullptr;
    CWindowOptionsCommAudio* m_audio = nullptr;
    ETab m_tab = kMidi;
};
