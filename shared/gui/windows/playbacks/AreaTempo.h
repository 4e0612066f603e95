#pragma once
#include "gui/Area2.h"
#include "gui/windows/playbacks/HeldKeys.h"

#include <cstdint>

class CAreaButtonLed;
class CDisplayBeat;
class CProxyStagorin;
class CPrxDashboardTempo;

// The tempo corner of the fader strip: the beat display and the "Tempo"
// (tap) and "Break" buttons, all working the tempo dashboard. Tab taps,
// Pause holds the break.
class CAreaTempo : public CArea2
{
public:
    CAreaTempo(CArea2* parent, CProxyStagorin* hub);
    static CAreaTempo* CreateInto(CArea2* parent, CProxyStagorin* hub);

    // Any notification of the dashboard: held looks, the break lamp, the
    // tempo, the MIDI flag and, while the beat runs, the beat in the bar.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Whether the keyboard holds the key's button here.
    bool HoldsKey(int key) const { return m_heldKeys.IsHeld(ButtonOfKey(key)); }
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

    CAreaButtonLed* GetTempoButton() const { return m_tempo; }
    CAreaButtonLed* GetBreakButton() const { return m_break; }
    CDisplayBeat* GetBeatDisplay() const { return m_beat; }
    std::int32_t GetBeatDisplayWidth() const;

private:
    static void OnButtonPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnButtonRelease(void* owner, CAreaButtonLed* button);
    static void OnBeatChange(void* owner, CDisplayBeat* display);
    void OnControl(CArea2* control);
    void Refresh();
    // 0 for Tab, 1 for Pause, -1 for other keys.
    static int ButtonOfKey(int key);

    CAreaButtonLed* m_tempo = nullptr;
    CAreaButtonLed* m_break = nullptr;
    CDisplayBeat* m_beat = nullptr;
    CHeldKeys m_heldKeys;
    CPrxDashboardTempo* m_dashboard;
};
