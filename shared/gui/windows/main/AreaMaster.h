#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButtonLed;
class CAreaFader;
class CProxyStagorin;
class CPrxDashboardMaster;

// The narrow strip left of the display area: the grand-master fader and the
// blackout button, mirroring the master dashboard and setting it.
class CAreaMaster : public CArea2
{
public:
    CAreaMaster(CArea2* parent, CProxyStagorin* hub);

    // Any notification of the master dashboard: level, held look and lamp.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

    CAreaFader* GetFader() const { return m_fader; }
    CAreaButtonLed* GetBlackoutButton() const { return m_blackout; }

private:
    static void OnFader(void* owner, CAreaFader* fader);
    static void OnButtonPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnButtonRelease(void* owner, CAreaButtonLed* button);
    void OnControl(CArea2* sender);

    CAreaFader* m_fader;
    CAreaButtonLed* m_blackout;
    CPrxDashboardMaster* m_dashboard;
};
