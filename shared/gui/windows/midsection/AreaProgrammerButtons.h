#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <vector>

class CAreaButtonLed;
class CProxyStagorin;
class CPrxDashboardProgrammer;
class CPrxOptions;

// The ten programmer function buttons of the mid section. The block holds no
// state: each button reports its presses and releases to the programmer
// dashboard, whose engine part decides what they mean, and shows what the
// dashboard reports back: held as the pressed look, active as the lamp.
// Delete drives Knockout and either Shift key drives Shift.
class CAreaProgrammerButtons : public CArea2
{
public:
    static constexpr int kButtonCount = 10;
    static constexpr int kKnockout = 1;
    static constexpr int kShift = 4;

    CAreaProgrammerButtons(CArea2* parent, CProxyStagorin* hub);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

    // By dashboard button index; null past the end.
    CAreaButtonLed* GetButton(int index) const;
    // The buttons in the order of the one-column layout.
    const std::vector<CAreaButtonLed*>& GetColumnOrder() const { return m_column; }

private:
    static void OnPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnRelease(void* owner, CAreaButtonLed* button);
    void Send(CAreaButtonLed* button, bool down);
    void SetCaptions();
    int IndexOf(const CAreaButtonLed* button) const;
    // The button index a key drives, -1 for none.
    static int ButtonOfKey(int key);

    CPrxDashboardProgrammer* m_dashboard;
    CPrxOptions* m_options;
    std::array<CAreaButtonLed*, kButtonCount> m_buttons{};
    std::vector<CAreaButtonLed*> m_column;
};
