#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>

// One picture: a glyph of a glyph page or a given image, at its own size or,
// with fit, scaled to the area. Buffered children placed on it take the part
// of the picture under them as their background.
class CAreaImage : public CArea2
{
public:
    // The glyph at size 32 (nearest width 64) on the parent's background
    // (transparent without a parent); with fit the area takes the picture's
    // size.
    static CAreaImage* CAreaImageOfGlyph(CArea2* parent, const std::string& pageName, const std::string& glyphName,
                                         std::int32_t fit);
    // A copy of the image on the background (48, 48, 48).
    static CAreaImage* CAreaImageOfImage(CArea2* parent, const CQuorvixImage& image, std::int32_t fit);

    // A different picture is stored and the area takes its size, fit or not.
    void SetImage(const CQuorvixImage& image);
    const CQuorvixImage& GetImage() const { return m_picture; }
    std::int32_t GetFit() const { return m_fit; }

    void Draw(CBaseImage& target) override;
    void PaintChildBackground(CArea2* child) override;

private:
    CAreaImage(CArea2* parent, const CQuorvixImage& picture, std::int32_t fit, const CColourRgba& background);

    CQuorvixImage m_picture;
    std::int32_t m_fit;
};
