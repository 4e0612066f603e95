/*
 * Joins two paging buttons to a bank dashboard in both directions. Pointer presses and releases
 * reach OnButton, which records the hold and passes it to the dashboard; ShowHeld merges that hold
 * with the dashboard's own state for display. Make must run before ShowHeld, which uses both
 * buttons unchecked.
 */
#include "gui/windows/playbacks/PageButtons.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaButton.h"
#include "proxy/dashboards/PrxDashboardBank.h"

void CPageButtons::Make(CArea2* parent, CPrxDashboardBank* dashboard)
{
    m_dashboard = dashboard;
    m_up = MakeButton(parent, "up");
    m_down = MakeButton(parent, "down");
    for (CAreaButton* button : {m_up, m_down}) {
        button->SetOnPress(this, &CPageButtons::OnPress);
        button->SetOnRelease(this, &CPageButtons::OnRelease);
    }
}

CAreaButton* CPageButtons::MakeButton(CArea2* parent, const std::string& imageName)
{
    CQuorvixImage icon;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(icon, imageName, 32);
    CAreaButton* button = CAreaButton::CreateInto(parent, "button", true);
    button->SetSize(40, 40);
    button->SetIcon(icon);
    return button;
}

void CPageButtons::ShowHeld()
{
    // Without a dashboard only the pointer's hold counts.
    m_up->SetPressed(m_upHeld || (m_dashboard && m_dashboard->IsPressed(0)));
    m_down->SetPressed(m_downHeld || (m_dashboard && m_dashboard->IsPressed(1)));
}

void CPageButtons::OnPress(void* owner, CAreaButton* button)
{
    static_cast<CPageButtons*>(owner)->OnButton(button, true);
}

void CPageButtons::OnRelease(void* owner, CAreaButton* button)
{
    static_cast<CPageButtons*>(owner)->OnButton(button, false);
}

void CPageButtons::OnButton(CAreaButton* button, bool press)
{
    // Stays -1 for a button that is neither of the two, and nothing is sent. The held flag is
    // stored before the dashboard is told, so a ShowHeld that runs during SetPressed already sees
    // the new hold.
    int number = -1;
    if (button == m_up) {
        number = 0;
        m_upHeld = press;
    } else if (button == m_down) {
        number = 1;
        m_downHeld = press;
    }
    if (number < 0 || !m_dashboard)
        return;
    m_dashboard->SetPressed(number, button->IsPressed());
}
