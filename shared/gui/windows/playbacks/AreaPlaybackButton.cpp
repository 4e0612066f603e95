/*
 * Turns pointer presses on one button into presses of the bound playback and shows that playback's
 * state on the button. The static callbacks get the control back through the owner pointer, keep
 * m_held and forward the press or release. ShowPlayback is run by the base class when the binding
 * changes or the playback reports.
 */
#include "gui/windows/playbacks/AreaPlaybackButton.h"

#include "gui/widgets/AreaButton.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"

#include <string>

CAreaPlaybackButton::CAreaPlaybackButton(CArea2* parent, CProxyStagorin*, std::int32_t position)
    : CAreaPlaybackControl(parent, 60, 60, position)
{
    SetName("CAreaPlaybackButton");
    m_button = CAreaButton::CreateInto(this, "button", true);
    m_button->SetText(std::to_string(position + 1), false);
    m_button->SetOnPress(this, &CAreaPlaybackButton::OnButtonPress);
    m_button->SetOnRelease(this, &CAreaPlaybackButton::OnButtonRelease);
    ShowPlayback();
}

CAreaPlaybackButton* CAreaPlaybackButton::CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position)
{
    auto* area = new CAreaPlaybackButton(parent, hub, position);
    if (parent)
        parent->AddChild(area);
    return area;
}

void CAreaPlaybackButton::ShowPlayback()
{
    m_button->SetTextColour(m_playback ? m_playback->GetStateColour() : GetTextColour());
    // m_held keeps the button down under the pointer even when the playback does not report press
    // 1, as after a press sent as 2.
    m_button->SetPressed(m_held || (m_playback && m_playback->IsPressed(1)));
}

void CAreaPlaybackButton::OnButtonPress(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CAreaPlaybackButton*>(owner);
    self->m_held = true;
    // Pointer button 1 is sent as press 1, any other as press 2.
    if (self->m_playback)
        self->m_playback->SetPressed(button->GetPointerButton() == 1 ? 1 : 2, true);
}

void CAreaPlaybackButton::OnButtonRelease(void* owner, CAreaButton*)
{
    auto* self = static_cast<CAreaPlaybackButton*>(owner);
    self->m_held = false;
    self->ReleaseGo();
}

void CAreaPlaybackButton::Layout()
{
    // Centred across the width: 60 wide gives x 30 - 20 = 10.
    m_button->SetRect(CRect(GetWidth() / 2 - kButtonSide / 2, 0, kButtonSide, kButtonSide));
}
