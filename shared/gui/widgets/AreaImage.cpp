#include "gui/widgets/AreaImage.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"

CAreaImage::CAreaImage(CArea2* parent, const CQuorvixImage& picture, std::int32_t fit, const CColourRgba& background)
    : CArea2(parent, false), m_picture(picture), m_fit(fit)
{
    SetName("CAreaImage");
    SetBackgroundColour(background);
    if (m_fit != 0)
        SetSize(m_picture.GetWidth(), m_picture.GetHeight());
}

CAreaImage* CAreaImage::CAreaImageOfGlyph(CArea2* parent, const std::string& pageName, const std::string& glyphName,
                                          std::int32_t fit)
{
    CQuorvixImage picture;
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        picture = glyphs->GetImage(pageName, glyphName, 32);
    // A glyph is drawn on the ground of the area it stands in. The render
    // pass fills an area with its own background before drawing it, alpha
    // included, so a transparent background would put the glyph in a black
    // box; without a parent there is no ground and it stays transparent.
    const CColourRgba ground = parent ? parent->GetBackgroundColour() : CColourRgba(0u);
    return new CAreaImage(parent, picture, fit, ground);
}

CAreaImage* CAreaImage::CAreaImageOfImage(CArea2* parent, const CQuorvixImage& image, std::int32_t fit)
{
    return new CAreaImage(parent, image, fit, CColourRgba(48, 48, 48, 255));
}

void CAreaImage::SetImage(const CQuorvixImage& image)
{
    if (!m_picture.Differs(image))
        return;
    m_picture.Assign(image);
    Invalidate();
    SetSize(m_picture.GetWidth(), m_picture.GetHeight());
}

void CAreaImage::Draw(CBaseImage& target)
{
    if (m_fit != 0) {
        if (GetWidth() <= 0 || GetHeight() <= 0)
            return;
        CQuorvixImage scaled{std::uint32_t(GetWidth()), std::uint32_t(GetHeight())};
        scaled.ScaleImageFrom(m_picture, true);
        target.BlendImage(scaled);
    } else {
        // Unscaled, clipped to the area, and blended like the scaled picture:
        // a glyph's transparent parts show the ground.
        target.BlendImage(m_picture);
    }
}

void CAreaImage::PaintChildBackground(CArea2* child)
{
    if (child && child->IsBuffered())
        child->GetOwnImage().CopyImageAtXY(-child->GetX(), -child->GetY(), m_picture, false);
}
