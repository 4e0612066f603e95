/*
 * Works one strip position as a go button, a fader and, when there is room, a number button over
 * whichever playback dashboard is bound. User input reaches static callbacks that get the area
 * back from their owner pointer and pass it on as SetPressed or SetLevel; dashboard changes come
 * back through ShowPlayback, which sets the look of the widgets. Both directions share the held
 * flags, so a refresh in the middle of a press leaves the button down. Layout creates and deletes
 * the number button, so other code must expect it to be null.
 */
#include "gui/windows/playbacks/AreaPlaybackFader.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaFader.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"

#include <string>

namespace {

const CColourRgba kBackground(48, 48, 48, 255);

CQuorvixImage SkinIcon(const char* name)
{
    CQuorvixImage image;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(image, name, 32);
    return image;
}

} // namespace

CAreaPlaybackFader::CAreaPlaybackFader(CArea2* parent, CProxyStagorin*, std::int32_t position)
    : CAreaPlaybackControl(parent, 66, 373, position)
{
    SetName("CAreaPlaybackFader");
    SetBackgroundColour(kBackground);
    m_fader = CAreaFader::CreateInto(this);
    m_fader->SetOnChange(this, &CAreaPlaybackFader::OnFaderChange);
    m_fader->SetStyle(0);
    AddChild(m_fader);
    m_go = CAreaButton::CreateInto(this, "button", true);
    m_go->SetOnPress(this, &CAreaPlaybackFader::OnButtonPress);
    m_go->SetOnRelease(this, &CAreaPlaybackFader::OnButtonRelease);
    m_go->SetIcon(SkinIcon("right"));
    // Nothing is bound yet, so go gets the area's own text colour and the fader level 0. Both
    // widgets must exist by now, as ShowPlayback uses them unchecked.
    ShowPlayback();
}

CAreaPlaybackFader* CAreaPlaybackFader::CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position)
{
    auto* area = new CAreaPlaybackFader(parent, hub, position);
    if (parent)
        parent->AddChild(area);
    return area;
}

void CAreaPlaybackFader::ShowPlayback()
{
    const CColourRgba colour = m_playback ? m_playback->GetStateColour() : GetTextColour();
    m_go->SetTextColour(colour);
    m_go->SetPressed(m_goHeld || (m_playback && m_playback->IsPressed(1)));
    if (m_number)
        m_number->SetPressed(m_numberHeld || (m_playback && m_playback->IsPressed(0)));
    m_fader->SetLevel(m_playback ? m_playback->GetLevel(0) : 0.0f);
}

void CAreaPlaybackFader::OnFaderChange(void* owner, CAreaFader* fader)
{
    auto* self = static_cast<CAreaPlaybackFader*>(owner);
    if (self->m_playback)
        self->m_playback->SetLevel(0, fader->GetLevel());
}

void CAreaPlaybackFader::OnButtonPress(void* owner, CAreaButton* button)
{
    static_cast<CAreaPlaybackFader*>(owner)->Press(button);
}

void CAreaPlaybackFader::OnButtonRelease(void* owner, CAreaButton* button)
{
    static_cast<CAreaPlaybackFader*>(owner)->Release(button);
}

void CAreaPlaybackFader::Press(CAreaButton* button)
{
    // The held flag is set even with no dashboard bound, so the button still looks pressed while
    // the pointer is on it.
    if (button == m_number) {
        m_numberHeld = true;
        if (m_playback)
            m_playback->SetPressed(0, true);
    } else if (button == m_go) {
        m_goHeld = true;
        if (!m_playback)
            return;
        // A finger counts as the left button.
        const std::int32_t pointer = button->GetPointerButton();
        // Pointer button 1 sends press 1 and button 3 sends press 2; another button only marks go
        // as held.
        if (pointer == 1)
            m_playback->SetPressed(1, true);
        else if (pointer == 3)
            m_playback->SetPressed(2, true);
    }
}

void CAreaPlaybackFader::Release(CAreaButton* button)
{
    if (button == m_number) {
        m_numberHeld = false;
        if (m_playback)
            m_playback->SetPressed(0, false);
    } else if (button == m_go) {
        m_goHeld = false;
        ReleaseGo();
    }
}

void CAreaPlaybackFader::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    m_go->SetRect(CRect(width / 2 - kButtonSide / 2, 0, kButtonSide, kButtonSide));
    if (height < kNumberButtonHeight) {
        if (m_number) {
            CAreaButton* number = m_number;
            // The member is cleared before the child is deleted, so it never points to a dead
            // button, and the flag is reset so that a button made later doesn't start out held.
            m_number = nullptr;
            m_numberHeld = false;
            DeleteChild(number);
        }
        const std::int32_t top = m_go->GetBottom() + 4;
        m_fader->SetRect(CRect(0, top, width, height - top));
        return;
    }
    // A new button can't wait for the next notification to look right, so it takes go's colour and
    // the dashboard's press 0 here. Positions count from 0 but read from 1: position 0 shows "1".
    if (!m_number) {
        m_number = CAreaButton::CreateInto(this, "button", true);
        m_number->SetText(std::to_string(m_position + 1), false);
        m_number->SetOnPress(this, &CAreaPlaybackFader::OnButtonPress);
        m_number->SetOnRelease(this, &CAreaPlaybackFader::OnButtonRelease);
        m_number->SetTextColour(m_go->GetTextColour());
        m_number->SetPressed(m_playback && m_playback->IsPressed(0));
    }
    m_number->SetRect(CRect(width / 2 - kButtonSide / 2, height - kButtonSide, kButtonSide, kButtonSide));
    const std::int32_t top = m_go->GetBottom();
    // The number button must be placed first, because its top edge ends the fader. At a height of
    // 201 it starts at 161, and with go reaching down to 40 the fader gets 121 pixels.
    m_fader->SetRect(CRect(0, top, width, m_number->GetY() - top));
}
