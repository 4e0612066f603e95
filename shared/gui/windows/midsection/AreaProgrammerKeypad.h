#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>

class CAreaButtonLed;
class CProxyStagorin;
class CPrxDashboardCommand;

// The on-screen command keypad of wide layouts: nineteen keys that are the
// screen twin of a remote panel's command keys. It does not edit the command
// line: every press and release goes to the command dashboard, whose release
// types into the command line, and the keys light as the dashboard reports.
// The computer keyboard's digits, Return and operators drive the same keys.
class CAreaProgrammerKeypad : public CArea2
{
public:
    static constexpr int kKeyCount = 19;
    static constexpr int kBackspace = 10;
    static constexpr int kAll = 11;
    static constexpr int kMinus = 12;
    static constexpr int kPlus = 13;
    static constexpr int kThru = 14;
    static constexpr int kFull = 15;
    static constexpr int kAt = 16;
    static constexpr int kEnter = 17;
    static constexpr int kPoint = 18;

    CAreaProgrammerKeypad(CArea2* parent, CProxyStagorin* hub);
    static CAreaProgrammerKeypad* CreateInto(CArea2* parent, CProxyStagorin* hub);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;

    // Lamps from the dashboard's lit flags; a key is redrawn only when its lamp changes.
    void UpdateKeys();

    // By key number; null past the end.
    CAreaButtonLed* GetKey(int number) const;
    // The key number a keyboard key drives, -1 for none.
    static int KeyOfKeyboard(int key);

private:
    static void OnKey(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnKeyRelease(void* owner, CAreaButtonLed* button);
    void SendKey(CAreaButtonLed* button);

    CPrxDashboardCommand* m_dashboard;
    std::array<CAreaButtonLed*, kKeyCount> m_keys{};
    std::array<bool, kKeyCount> m_lit{};
    bool m_observing = false;
};
