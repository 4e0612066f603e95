/*
 * Shows a panel in the area's text colour over its background and passes presses on to one
 * callback. Layout fetches the panel at the current size and tints it, and Draw only composes the
 * stored image. A colour change therefore has to refill that image too.
 */
#include "gui/widgets/AreaColourSample.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

CAreaColourSample::CAreaColourSample(CArea2* parent) : CArea2(parent, false, 100, 50)
{
}

void CAreaColourSample::SetOnPress(void* owner, PressCallback function)
{
    m_pressOwner = owner;
    m_press = function;
}

void CAreaColourSample::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    m_panelImage.Fill(GetTextColour(), true);
}

void CAreaColourSample::OnPointerDown(const CPoint&, int button, bool& handled)
{
    if (IsEnabled() && m_press)
        m_press(m_pressOwner, this, button);
    handled = true;
}

void CAreaColourSample::Layout()
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetPanelImage(m_panelImage, GetWidth(), GetHeight(), true, false);
    // The tint follows the fetch because GetPanelImage writes into the same image.
    m_panelImage.Fill(GetTextColour(), true);
}

void CAreaColourSample::Draw(CBaseImage& view)
{
    view.FillRows(GetBackgroundColour(), false);
    view.BlendImageAt(CPoint(0, 0), m_panelImage);
}
