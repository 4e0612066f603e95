/*
 * Fits a picture into a target image, by scaling or by centring with an offset, and then applies
 * the layer's intensity and colour.
 */
#include "engine/patterns/PicturePlacing.h"

#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>

namespace {

float Offset(float position)
{
    // NaN and infinity count as no offset, since converting them to an integer later would be
    // undefined.
    return std::isfinite(position) ? position : 0.0f;
}

} // namespace

void PlacePicture(const CQuorvixImage& picture, bool stretch, const CPatternRenderState& state,
                  CQuorvixImage& target)
{
    const bool empty = picture.GetWidth() == 0 || picture.GetHeight() == 0;
    if (stretch && !empty) {
        target.ScaleImageFrom(picture, true);
    } else {
        target.Fill(CColourRgba(), false);
        if (!empty) {
            const float width = target.GetWidth();
            const float height = target.GetHeight();
            const CPoint centre = target.GetCentre();
            const CPoint own = picture.GetCentre();
            // With centres at x 100 and 25, a width of 200 and a position of 0.25, x is 75 + 50 =
            // 125. For y the offset is subtracted, so a positive position moves the picture up.
            const float x = static_cast<float>(centre.GetX() - own.GetX()) + Offset(state.Position.GetX()) * width;
            const float y = static_cast<float>(centre.GetY() - own.GetY()) - Offset(state.Position.GetY()) * height;
            target.CopyImageAt(CPoint(static_cast<std::int32_t>(std::trunc(x)), static_cast<std::int32_t>(std::trunc(y))),
                               picture, false);
        }
    }
    target.Dim(state.Intensity);
    target.MultiplyByColour(state.Colour);
}
