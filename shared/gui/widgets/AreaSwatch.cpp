/*
 * Shows a colour as a tinted glyph with a name on it and passes presses and double clicks to the
 * owner's callbacks while enabled. Layout() scales the glyph to the area and tints it,
 * SetTextColour() tints the existing image again without a layout, and Draw() picks the name's
 * colour from the swatch colour.
 */
#include "gui/widgets/AreaSwatch.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"
#include "utils/text/CompareNoCase.h"

CAreaSwatch::CAreaSwatch(CArea2* parent) : CArea2(parent, false)
{
    // Starts with the swatch in the background's colour. The base version is enough, as there is
    // no image to tint yet.
    CArea2::SetTextColour(GetBackgroundColour());
    SetFontSize(11);
}

void CAreaSwatch::SetName(const std::string& name)
{
    std::string value = name;
    // "CLR_Red" becomes "Red" and a bare "clr_" becomes empty. One prefix is removed, so
    // "clr_clr_x" keeps "clr_x".
    if (value.size() >= 4 && CompareNoCase(value.substr(0, 4), "clr_") == 0)
        value.erase(0, 4);
    // Compared after the prefix is gone, so "clr_Red" following "Red" causes no redraw.
    if (value == m_name)
        return;
    m_name = value;
    Invalidate();
}

void CAreaSwatch::SetOnPress(void* owner, PressCallback function)
{
    m_pressOwner = owner;
    m_press = function;
}

void CAreaSwatch::SetOnDoubleClick(void* owner, DoubleClickCallback function)
{
    m_doubleClickOwner = owner;
    m_doubleClick = function;
}

void CAreaSwatch::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    m_swatchImage.Fill(GetTextColour(), true);
}

void CAreaSwatch::OnPointerDown(const CPoint&, int, bool& handled)
{
    if (IsEnabled() && m_press)
        m_press(m_pressOwner, this);
    // A press is consumed even when the swatch is disabled or has no callback.
    handled = true;
}

void CAreaSwatch::OnDoubleClick(const CPoint&, int button, bool&)
{
    if (IsEnabled() && m_doubleClick)
        m_doubleClick(m_doubleClickOwner, this, button);
}

void CAreaSwatch::Layout()
{
    // Emptied first, so that each early return below leaves no image of an earlier size behind.
    m_swatchImage = CQuorvixImage();
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    const CQuorvixImage glyph = glyphs->GetImage("display", "swatch", 32);
    if (glyph.GetPixelCount() == 0)
        return;
    m_swatchImage = CQuorvixImage(static_cast<std::uint32_t>(GetWidth()), static_cast<std::uint32_t>(GetHeight()));
    m_swatchImage.ScaleImageFrom(glyph, true);
    m_swatchImage.Fill(GetTextColour(), true);
}

void CAreaSwatch::Draw(CBaseImage& view)
{
    view.FillRows(GetBackgroundColour(), false);
    view.BlendImageAt(CPoint(0, 0), m_swatchImage);
    DrawText(view, m_name, NameColourOn(GetTextColour()), CPoint(GetWidth() / 2, GetHeight() / 2), 2, 2);
}

CColourRgba CAreaSwatch::NameColourOn(const CColourRgba& swatch)
{
    // Perceived lightness of the swatch (ITU-R BT.601 weights): dark names
    // on light colours, light names on dark ones.
    const unsigned lightness = (299u * swatch.GetRed() + 587u * swatch.GetGreen() + 114u * swatch.GetBlue()) / 1000u;
    // Pure green comes to 587 * 255 / 1000 = 149 and gets the dark name; pure red comes to 76 and
    // gets the light one.
    return lightness > 140 ? CColourRgba(24, 24, 24, 255) : CColourRgba(240, 240, 240, 255);
}
