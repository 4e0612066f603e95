/*
 * Shows a box with an optional label beside it and flips its state at the press, not the release.
 * State 0 is empty, 3 draws a bar, and other values draw the check image. Layout places box and
 * label and fetches the shared box panel; Draw paints from these, so a layout has to come first.
 * SetState and SetChecked change the look without sound or callback.
 */
#include "gui/widgets/AreaCheckbox.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/image/BaseImage.h"

CAreaCheckbox::CAreaCheckbox(CArea2* parent, bool showLabel) : CArea2(parent, false, 200, 40)
{
    m_label = new CAreaLabel(this, false, false);
    m_label->SetAlignment(0);
    // The label exists either way, so SetText and Layout use it without a test; one that is not
    // shown is no child and is held by m_ownedLabel instead.
    if (showLabel)
        AddChild(m_label);
    else
        m_ownedLabel.reset(m_label);
}

CAreaCheckbox::~CAreaCheckbox() = default;

void CAreaCheckbox::SetState(std::int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    Invalidate();
}

void CAreaCheckbox::SetChecked(bool checked)
{
    SetState(checked ? 1 : 0);
}

void CAreaCheckbox::SetText(const std::string& text, bool translate)
{
    m_label->SetText(text, translate, false);
}

void CAreaCheckbox::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

void CAreaCheckbox::SetBoxSize(std::int32_t size)
{
    m_boxSize = size;
    Invalidate();
}

void CAreaCheckbox::SimulatePress()
{
    bool handled = false;
    OnPointerDown(CPoint(0, 0), 1, handled);
}

void CAreaCheckbox::SimulateRelease()
{
    bool handled = false;
    OnPointerUp(CPoint(0, 0), handled);
}

void CAreaCheckbox::OnPointerDown(const CPoint&, int, bool& handled)
{
    handled = true;
    if (!IsEnabled())
        return;
    CAreaServices::PlaySound("positive");
    // A state other than 0 goes to 0, so a press clears a box at 3 and cannot bring 3 back. The
    // change is stored before the callback, which can read it.
    m_state = m_state == 0 ? 1 : 0;
    Invalidate();
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaCheckbox::Layout()
{
    m_boxRect = GetClientRect();
    if (m_boxSize < m_boxRect.GetHeight()) {
        const std::int32_t y = m_boxRect.GetY() + (m_boxRect.GetHeight() - m_boxSize) / 2;
        m_boxRect = CRect(m_boxRect.GetX(), y, m_boxRect.GetWidth(), m_boxSize);
    }
    m_boxRect.FitAspect(false, 1.0f);
    // In a client area of 200 x 40 with box size 20, the band starts at y 10, the fit makes it 20
    // x 20, and x is forced to 0; the label then gets x 25 and width 175.
    m_boxRect = CRect(0, m_boxRect.GetY(), m_boxRect.GetWidth(), m_boxRect.GetHeight());
    const std::int32_t labelX = m_boxRect.GetX() + m_boxRect.GetWidth() + 5;
    CRect labelRect = GetClientRect();
    labelRect = CRect(labelX, 0, GetWidth() - labelX, labelRect.GetHeight());
    m_label->SetRect(labelRect);
    // The rectangles are set even when no images are held; only the panel is left out.
    if (HoldsNoImages())
        return;
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        m_boxPanel = glyphs->ShareTintedPanel(m_boxRect.GetWidth(), m_boxRect.GetHeight(), false, false,
                                              GetTextColour());
}

void CAreaCheckbox::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_boxPanel.reset();
}

std::size_t CAreaCheckbox::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(CGlyphManager::PanelOrEmpty(m_boxPanel));
}

void CAreaCheckbox::Draw(CBaseImage& view)
{
    const CColourRgba mark = m_state != 0 ? GetDimColour() : GetBackgroundColour();
    view.BlendImageAt(m_boxRect.GetOrigin(), CGlyphManager::PanelOrEmpty(m_boxPanel));
    CRect inner = m_boxRect;
    inner.Inset(5);
    if (inner.GetWidth() > 0 && inner.GetHeight() > 0) {
        if (m_state == 3) {
            // An inner box of 24 x 24 gives a bar 8 wide and 3 high at offset (8, 10); below 8
            // pixels of height the bar's height becomes 0.
            const std::int32_t barWidth = inner.GetWidth() / 3;
            const std::int32_t barHeight = inner.GetHeight() / 8;
            view.FillRect(mark, CRect(inner.GetX() + inner.GetWidth() / 3,
                                      inner.GetY() + (inner.GetHeight() - barHeight) / 2, barWidth, barHeight));
        } else if (m_state != 0) {
            CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
            const CQuorvixImage check = glyphs ? glyphs->GetImage("display", "check", 32) : CQuorvixImage();
            // Without a glyph manager or a check image, only the panel shows.
            if (check.GetPixelCount() != 0) {
                CQuorvixImage scaled(static_cast<std::uint32_t>(inner.GetWidth()),
                                     static_cast<std::uint32_t>(inner.GetHeight()));
                scaled.ScaleImageFrom(check, true);
                view.BlendImageAt(inner.GetOrigin(), scaled);
            }
        } else {
            CQuorvixImage empty(static_cast<std::uint32_t>(inner.GetWidth()),
                                static_cast<std::uint32_t>(inner.GetHeight()));
            empty.Fill(GetBackgroundColour(), false);
            view.BlendImageAt(inner.GetOrigin(), empty);
        }
    }
    if (!IsEnabled())
        StippleBackground(view);
}
