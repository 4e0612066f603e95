/*
 * Draws a skin button with a lamp, an icon and a caption, and reports presses and releases to its
 * owner. The constructor loads the images and takes the area's size from them; the setters ask for
 * a redraw only when the value differs. Pointer events change the look, play the sounds and run
 * the callbacks, while SetPressed touches the look alone. Draw layers button image, icon, lamp and
 * caption from the stored state.
 */
#include "gui/widgets/AreaButtonLed.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"

#include <algorithm>

CAreaButtonLed::CAreaButtonLed(CArea2* parent, bool wide, bool menu) : CArea2(parent, false)
{
    SetName("CAreaButtonLed");
    const std::string base = menu ? "button_menu" : (wide ? "button_wide" : "button");
    if (const CSkinManager* skin = CAreaServices::GetSkinManager()) {
        skin->GetImageInto(m_downImage, base + "_down", 32);
        skin->GetImageInto(m_upImage, base + "_up", 32);
        skin->GetImageInto(m_ledOffImage, "led_off", 32);
        skin->GetImageInto(m_ledOnImage, "led_on", 32);
    }
    m_ledOnImage.Fill(kLedOn, true);
    SetSize(m_downImage.GetWidth(), m_downImage.GetHeight());
}

CAreaButtonLed* CAreaButtonLed::CreateInto(CArea2* parent, bool wide, bool menu)
{
    auto* button = new CAreaButtonLed(parent, wide, menu);
    if (parent)
        parent->AddChild(button);
    return button;
}

// Leaves m_pressReported alone: ending the look here during a pointer press still lets OnPointerUp
// call the release, only without its sound.
void CAreaButtonLed::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Layout();
    Invalidate();
}

// The colour starts at 0, which equals neither constant, so even a first SetLed(false) counts as a
// change and makes the lamp appear.
void CAreaButtonLed::SetLed(bool on)
{
    const CColourRgba colour = on ? kLedOn : kLedOff;
    if (colour == m_ledColour)
        return;
    m_ledColour = colour;
    Invalidate();
}

void CAreaButtonLed::SetText(const std::string& text, bool translate)
{
    const std::string caption = translate ? CAreaServices::Translate(text, false) : text;
    if (caption == m_caption)
        return;
    m_caption = caption;
    Invalidate();
}

void CAreaButtonLed::SetIcon(const CQuorvixImage& icon)
{
    if (!m_icon.Differs(icon))
        return;
    m_icon.Assign(icon);
    Invalidate();
}

void CAreaButtonLed::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    // Set before the enabled test, so a disabled button still swallows the press.
    handled = true;
    if (!IsEnabled())
        return;
    CAreaServices::PlaySound("hw_down");
    m_pressed = true;
    Refresh(false);
    Invalidate();
    if (m_press) {
        // Set before the call, so a release arriving while the callback runs is still paired with
        // this press.
        m_pressReported = true;
        m_press(m_pressOwner, this, button);
    }
}

void CAreaButtonLed::OnPointerUp(const CPoint& point, bool& handled)
{
    handled = true;
    const bool wasPressed = m_pressed;
    m_pressed = false;
    Refresh(false);
    Invalidate();
    if (wasPressed)
        CAreaServices::PlaySound("hw_up");
    // Tests the flag, not the enabled state or the look, and clears it first so that one reported
    // press yields one release.
    if (m_pressReported) {
        m_pressReported = false;
        if (m_release)
            m_release(m_releaseOwner, this);
    }
}

void CAreaButtonLed::Draw(CBaseImage& target)
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // The look is blended over what lies below: its rounded corners are
    // transparent and must show the ground, not punch holes into it.
    const CQuorvixImage& look = m_pressed ? m_downImage : m_upImage;
    if (width == m_downImage.GetWidth()) {
        target.BlendImage(look);
    } else if (width > 0 && height > 0) {
        CQuorvixImage scaled{std::uint32_t(width), std::uint32_t(height)};
        scaled.ScaleImageFrom(look, true);
        target.BlendImage(scaled);
    }
    const std::int32_t shift = m_pressed ? 1 : 0;
    if (m_icon.GetWidth() > 2)
        target.BlendImageAt(
            CPoint(width / 2 - m_icon.GetWidth() / 2, height / 2 - m_icon.GetHeight() / 2 + shift), m_icon);
    const std::int32_t lampTop = height < 30 ? 20 : 30;
    if (m_ledColour.GetValue() != 0) {
        const CQuorvixImage& lamp = m_ledColour == kLedOff ? m_ledOffImage : m_ledOnImage;
        // Either lamp image is placed by the width of led_off, so switching the lamp does not move
        // its left edge.
        target.BlendImageAt(CPoint(width / 2 - m_ledOffImage.GetWidth() / 2, lampTop + shift), lamp);
    }
    if (!m_caption.empty())
        DrawText(target, m_caption, GetDimColour(), CPoint(width / 2, CaptionCentre(lampTop)), 2, 2);
}

std::int32_t CAreaButtonLed::CaptionCentre(std::int32_t lampTop) const
{
    // The caption is centred on the button unless its line would reach the
    // lamp: then it rises until the lamp sits below it, clear of its text.
    // It does not follow the lamp down while the button is held.
    const std::int32_t centre = GetHeight() / 2;
    if (m_ledColour.GetValue() == 0 || m_ledOffImage.GetPixelCount() == 0)
        return centre;
    std::int32_t textWidth = 0;
    std::int32_t lineHeight = 0;
    MeasureText(m_caption, textWidth, lineHeight);
    const std::int32_t highest = lampTop - 1 - (lineHeight + 1) / 2;
    return std::max(std::min(centre, highest), (lineHeight + 1) / 2);
}
