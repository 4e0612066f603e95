#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>

class CAreaButtonLed;
class CProxyStagorin;
class CPrxClipboard;
class CPrxDashboardDisplay;

// The edit strip, the narrow column right of the display area: Power, then
// Copy, Cut, Paste, Undo and Redo. Holding Power presses the display
// dashboard's power key, which the display area turns into the power dialog. Cut, Copy and Paste post their
// application commands, which pass through the area tree; Undo and Redo
// work the hub's histories; their lamps show what can be done, and Paste's
// whether the clipboard holds anything.
class CAreaClipboard : public CArea2
{
public:
    enum EButton
    {
        kPower,
        kCut,
        kCopy,
        kPaste,
        kUndo,
        kRedo,
        kButtonCount
    };

    CAreaClipboard(CArea2* parent, CProxyStagorin* hub);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

    CAreaButtonLed* GetButton(EButton button) const { return m_buttons[std::size_t(button)]; }
    // Whether the operator holds this desk's own Power button (a press of
    // the power key from elsewhere only shows on it).
    bool IsPowerHeldHere() const { return m_powerHeld; }

private:
    static void OnButtonPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnButtonRelease(void* owner, CAreaButtonLed* button);
    void OnButton(CAreaButtonLed* button);
    void RefreshLeds();

    std::array<CAreaButtonLed*, kButtonCount> m_buttons{};
    CProxyStagorin* m_hub;
    CPrxDashboardDisplay* m_dashboard;
    // The program's clipboard as it was when the strip was built; its Paste
    // lamp is lit while it holds items.
    CPrxClipboard* m_clipboard;
    bool m_powerHeld = false;
};
