/*
 * Puts four buttons and the four arrow keys in front of the selection dashboard, using its button
 * numbers 0 to 3. Pointer presses and releases go through OnButton, while keys are handed to
 * m_heldKeys together with the dashboard. Notifications come back through OnNotify, which sets the
 * pressed look of the four widgets. Without a hub the area still builds and lays out, but pointer
 * input has no effect.
 */
#include "gui/windows/playbacks/AreaSelection.h"

#include "gui/widgets/AreaButtonLed.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardSelection.h"

#include <SDL.h>

CAreaSelection::CAreaSelection(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false), m_dashboard(hub ? hub->GetDashboardSelection() : nullptr)
{
    SetName("CAreaSelection");
    m_prev = CAreaButtonLed::CreateInto(this, false, false);
    m_prev->SetText("Prev", true);
    m_next = CAreaButtonLed::CreateInto(this, false, false);
    m_next->SetText("Next", true);
    m_none = CAreaButtonLed::CreateInto(this, false, false);
    m_none->SetText("None", true);
    m_all = CAreaButtonLed::CreateInto(this, false, false);
    m_all->SetText("All", true);
    for (CAreaButtonLed* button : {m_prev, m_next, m_none, m_all}) {
        button->SetOnPress(this, &CAreaSelection::OnButtonPress);
        button->SetOnRelease(this, &CAreaSelection::OnButtonRelease);
    }
    if (m_dashboard) {
        Observe(m_dashboard);
        // Called by hand so that the buttons show the dashboard's present state at once; it needs
        // the four widgets created above.
        OnNotify(m_dashboard, 0);
    }
    SetSize(m_all->GetWidth() * 2, m_all->GetHeight() * 2);
}

CAreaSelection* CAreaSelection::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* area = new CAreaSelection(parent, hub);
    if (parent)
        parent->AddChild(area);
    return area;
}

CAreaButtonLed* CAreaSelection::GetButton(int number) const
{
    // The numbers don't follow the order of creation: All is 2 and None is 3. The loops in
    // OnButton and OnNotify, and ButtonOfKey, rely on this mapping.
    switch (number) {
    case 0: return m_prev;
    case 1: return m_next;
    case 2: return m_all;
    case 3: return m_none;
    default: return nullptr;
    }
}

void CAreaSelection::OnButtonPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaSelection*>(owner)->OnButton(button);
}

void CAreaSelection::OnButtonRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaSelection*>(owner)->OnButton(button);
}

void CAreaSelection::OnButton(CAreaButtonLed* button)
{
    if (!m_dashboard)
        return;
    // The button's own state is sent, so one function serves both press and release.
    for (int number = 0; number < 4; ++number)
        if (GetButton(number) == button)
            m_dashboard->SetPressed(number, button->IsPressed());
}

void CAreaSelection::OnNotify(CSubject* subject, std::uint32_t)
{
    if (!m_dashboard || subject != m_dashboard)
        return;
    for (int number = 0; number < 4; ++number)
        GetButton(number)->SetPressed(m_dashboard->IsPressed(number));
}

int CAreaSelection::ButtonOfKey(int key)
{
    switch (key) {
    case SDLK_LEFT: return 0;
    case SDLK_RIGHT: return 1;
    case SDLK_UP: return 2;
    case SDLK_DOWN: return 3;
    default: return -1;
    }
}

void CAreaSelection::OnKeyDown(int key, bool& handled)
{
    m_heldKeys.Pass(ButtonOfKey(key), true, handled, m_dashboard);
}

void CAreaSelection::OnKeyUp(int key, bool& handled)
{
    m_heldKeys.Pass(ButtonOfKey(key), false, handled, m_dashboard);
}

void CAreaSelection::Layout()
{
    const std::int32_t width = GetWidth();
    // Up to 81 pixels the buttons share the width, so 60 gives 30 each; 81 / 2 is already 40, so
    // the size doesn't jump at the limit.
    const std::int32_t side = width <= 81 ? width / 2 : 40;
    // The grid hangs from wherever None stands, so its corner is read before anything moves. None
    // and All form the upper row, Prev and Next the lower.
    const std::int32_t x = m_none->GetX();
    const std::int32_t y = m_none->GetY();
    m_none->SetRect(CRect(x, y, side, side));
    m_all->SetRect(CRect(x + side, y, side, side));
    m_prev->SetRect(CRect(x, y + side, side, side));
    m_next->SetRect(CRect(x + side, y + side, side, side));
}
