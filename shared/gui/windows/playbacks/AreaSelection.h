#pragma once
#include "gui/Area2.h"
#include "gui/windows/playbacks/HeldKeys.h"

#include <array>
#include <cstdint>

class CAreaButtonLed;
class CProxyStagorin;
class CPrxDashboardSelection;

// The four selection buttons of the fader strip, "Prev", "Next", "None" and
// "All", working the selection dashboard as a remote panel does; the arrow
// keys press them (left Prev, right Next, up All, down None).
class CAreaSelection : public CArea2
{
public:
    CAreaSelection(CArea2* parent, CProxyStagorin* hub);
    static CAreaSelection* CreateInto(CArea2* parent, CProxyStagorin* hub);

    // Any notification: each button's held look from the dashboard.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Whether the keyboard holds the key's button here.
    bool HoldsKey(int key) const { return m_heldKeys.IsHeld(ButtonOfKey(key)); }
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

    // By dashboard button number: 0 Prev, 1 Next, 2 All, 3 None.
    CAreaButtonLed* GetButton(int number) const;

private:
    static void OnButtonPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnButtonRelease(void* owner, CAreaButtonLed* button);
    void OnButton(CAreaButtonLed* button);
    // The dashboard button of an arrow key, -1 for other keys.
    static int ButtonOfKey(int key);

    CAreaButtonLed* m_prev = nullptr;
    CAreaButtonLed* m_next = nullptr;
    CAreaButtonLed* m_none = nullptr;
    CAreaButtonLed* m_all = nullptr;
    CHeldKeys m_heldKeys;
    CPrxDashboardSelection* m_dashboard;
};
