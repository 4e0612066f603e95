/*
 * Builds the button strip and keeps its eight playback buttons bound to the items of the button
 * bank. The constructor makes the children, watches the bank and then calls OnNotify with 0 by
 * hand, so the first binding takes the same path as later ones. After that a bank notification
 * binds the buttons again, refreshes the paging buttons' held look, or does both. Without a hub or
 * a bank the buttons are bound to null.
 */
#include "gui/windows/playbacks/AreaBankButton.h"

#include "gui/widgets/AreaButton.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackButton.h"
#include "gui/windows/playbacks/PageButtons.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardBank.h"

namespace {

constexpr std::uint32_t kNotifyBank = 171;

} // namespace

CAreaBankButton::CAreaBankButton(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false), m_dashboard(hub ? hub->GetDashboardButtonBank() : nullptr)
{
    SetName("CAreaBankButton");
    for (std::int32_t position = 0; position < 8; ++position)
        m_buttons.push_back(CAreaPlaybackButton::CreateInto(this, hub, position));
    m_display = CAreaDisplayPlayback::CreateInto(this, hub, 1);
    m_pages.Make(this, m_dashboard);
    m_up = m_pages.GetUp();
    m_down = m_pages.GetDown();
    if (m_dashboard) {
        Observe(m_dashboard);
        OnNotify(m_dashboard, 0);
    } else {
        BindPlaybacks();
    }
    // Comes after the children are made, because both heights are read from them. The 3 is the gap
    // Layout leaves under the display: a display of 50 and a paging button of 40 give 93.
    SetHeight(m_display->GetHeight() + m_up->GetHeight() + 3);
}

CAreaBankButton* CAreaBankButton::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* strip = new CAreaBankButton(parent, hub);
    if (parent)
        parent->AddChild(strip);
    return strip;
}

CAreaPlaybackButton* CAreaBankButton::GetButton(int position) const
{
    return position >= 0 && position < static_cast<int>(m_buttons.size()) ? m_buttons[std::size_t(position)]
                                                                          : nullptr;
}

void CAreaBankButton::OnNotify(CSubject*, std::uint32_t notification)
{
    if (notification >= 700) {
        ShowHeld();
        return;
    }
    if (notification == 0) {
        BindPlaybacks();
        ShowHeld();
    } else if (notification == kNotifyBank) {
        BindPlaybacks();
    }
}

void CAreaBankButton::BindPlaybacks()
{
    // Repeating this is cheap: SetPlayback returns at once for a button whose item is the same
    // pointer as before.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetPlayback(m_dashboard ? m_dashboard->GetItem(std::int32_t(i)) : nullptr);
}

void CAreaBankButton::ShowHeld()
{
    m_pages.ShowHeld();
}

void CAreaBankButton::Layout()
{
    if (m_buttons.size() != 8 || !m_display || !m_up || !m_down)
        return;
    const std::int32_t width = GetWidth();
    m_display->SetRect(CRect(0, 0, width, m_display->GetHeight()));
    const CRect r(m_display->GetX() + 3, m_display->GetBottom() + 3, m_display->GetWidth() - 6,
                  GetHeight() - 4 - (m_display->GetBottom() + 3));
    std::vector<CArea2*> slots(m_buttons.begin(), m_buttons.end());
    // The null slots keep room at the right for the paging buttons, which are placed by hand
    // below. That makes ten columns, or eleven from a width of 430 on, the same count the display
    // uses at that width.
    if (width >= CAreaDisplayPlayback::kWideWidth)
        slots.push_back(nullptr);
    slots.push_back(nullptr);
    slots.push_back(nullptr);
    DistributeAreas(slots, r, 2, true);
    const std::int32_t side = m_up->GetWidth();
    // Measured from the right edge: at width 430 and side 40, down starts at 350 and up at 390.
    m_down->SetRect(CRect(width - 2 * side, r.GetY(), side, side));
    m_up->SetRect(CRect(width - side, r.GetY(), side, side));
}
