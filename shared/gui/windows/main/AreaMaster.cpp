/*
 * Keeps a fader and a blackout button in step with element 0 of the master dashboard. Operator
 * changes go through OnControl to the dashboard, and its notifications bring level, held look and
 * lamp back through OnNotify. The lamp follows the dashboard's IsOn, not the button press.
 */
#include "gui/windows/main/AreaMaster.h"

#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardMaster.h"

CAreaMaster::CAreaMaster(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 90, 700)
    , m_fader(nullptr)
    , m_blackout(nullptr)
    , m_dashboard(hub ? hub->GetDashboardMaster() : nullptr)
{
    SetName("CAreaMaster");
    m_fader = new CAreaFader(this);
    m_fader->SetOnChange(this, &CAreaMaster::OnFader);
    m_fader->SetStyle(0);
    // Stays at full when there is no dashboard to read a level from.
    m_fader->SetLevel(1.0f);
    AddChild(m_fader);
    m_blackout = new CAreaButtonLed(this, false, false);
    m_blackout->SetOnPress(this, &CAreaMaster::OnButtonPress);
    m_blackout->SetOnRelease(this, &CAreaMaster::OnButtonRelease);
    m_blackout->SetText("B.O.", false);
    AddChild(m_blackout);
    if (m_dashboard) {
        Observe(m_dashboard);
        // Takes over the present state at once; both controls must exist by now. The 0 carries no
        // meaning, as OnNotify ignores the number.
        OnNotify(m_dashboard, 0);
    }
}

void CAreaMaster::Layout()
{
    m_blackout->SetRect(CRect(GetWidth() / 2 - m_blackout->GetWidth() / 2, 4, m_blackout->GetWidth(),
                              m_blackout->GetHeight()));
    // Starts below the button and ends 4 above the bottom edge: at height 700 it runs from 90 to
    // 696.
    m_fader->SetRect(CRect(0, 90, GetWidth(), GetHeight() - 94));
}

void CAreaMaster::OnNotify(CSubject* subject, std::uint32_t)
{
    if (!m_dashboard || subject != m_dashboard)
        return;
    m_fader->SetLevel(m_dashboard->GetLevel(0));
    m_blackout->SetPressed(m_dashboard->IsPressed(0));
    m_blackout->SetLed(m_dashboard->IsOn());
}

void CAreaMaster::OnFader(void* owner, CAreaFader* fader)
{
    static_cast<CAreaMaster*>(owner)->OnControl(fader);
}

void CAreaMaster::OnButtonPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaMaster*>(owner)->OnControl(button);
}

void CAreaMaster::OnButtonRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaMaster*>(owner)->OnControl(button);
}

void CAreaMaster::OnControl(CArea2* sender)
{
    if (!m_dashboard)
        return;
    if (sender == m_fader)
        m_dashboard->SetLevel(0, m_fader->GetLevel());
    else if (sender == m_blackout)
        m_dashboard->SetPressed(0, m_blackout->IsPressed());
}
