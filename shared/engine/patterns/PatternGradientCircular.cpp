/*
 * Draws soft rings around a centre by giving a pixel a level from its distance to the nearest
 * ring. Render draws just the part that survives the zoom and then runs the usual later steps,
 * while Draw covers the whole picture; both go through DrawPart. DrawPart repeats the ring formula
 * of LevelAt with its fixed terms taken out of the pixel loop, so the two must be changed
 * together.
 */
#include "engine/patterns/PatternGradientCircular.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>
#include <array>
#include <vector>

CPatternGradientCircular::CPatternGradientCircular(CPatternPage* page)
    : CPatternGradient(page, 5)
{
}

float CPatternGradientCircular::LevelAt(double r, float phase, std::int32_t count, float halfWidth)
{
    // Starting at halfWidth caps the distance, so a pixel farther from the rings than that gets
    // level 0 and not a negative one.
    double e = halfWidth;
    for (std::int32_t i = 0; i < count; ++i) {
        double l = static_cast<double>(i) / count + phase;
        // Brings a position above 1 back into the range above 0 up to 1: 1.3 becomes 0.3, while
        // 2.0 becomes 1.0.
        if (l > 1.0)
            l -= std::ceil(l - 1.0);
        // Over a cycle the ring radius runs from -0.5 to 1.7, so a ring of half width 0.4 or less
        // starts out of sight. At l = 0.5 the radius is 0.6; a pixel at r = 0.5 is 0.1 away and
        // with halfWidth 0.4 gets level 0.75.
        e = std::min(e, std::fabs(l * 2.2 - 0.5 - r));
    }
    return static_cast<float>((halfWidth - std::min<double>(halfWidth, e)) / halfWidth);
}

void CPatternGradientCircular::Render(CPatternRenderState& state, CQuorvixImage& image)
{
    // The zoom has to follow, as pixels outside the kept part are not written here.
    DrawPart(state, image, KeptPart(state, image.GetWidth(), image.GetHeight()));
    ApplyZoom(state, image);
    ApplyTurn(state, image);
    ApplyBlur(state, image);
}

void CPatternGradientCircular::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    DrawPart(state, image, CRect(0, 0, image.GetWidth(), image.GetHeight()));
}

void CPatternGradientCircular::DrawPart(const CPatternRenderState& state, CQuorvixImage& image,
                                        const CRect& part) const
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    CColourRgba* pixels = image.GetPixels();
    const std::int64_t left = std::max<std::int64_t>(part.GetX(), 0);
    const std::int64_t top = std::max<std::int64_t>(part.GetY(), 0);
    // Widened to 64 bits before the addition, so the sum of position and width cannot overflow.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{part.GetX()} + part.GetWidth(), width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{part.GetY()} + part.GetHeight(), height);
    // Past this point width and height are above zero, which the divisions and the size of columns
    // below rely on.
    if (!pixels || left >= right || top >= bottom)
        return;
    const CColourValue background = ColourParameter("Background");
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const float phase = static_cast<float>(state.Time / state.Period);
    // Gives 1 to 10 for a unit value; a larger factor would need a larger rings array.
    const auto count = static_cast<std::int32_t>(std::trunc(UnitOrZero(state.Custom3) * 9.0f)) + 1;
    const auto halfWidth = static_cast<float>((1.0 - UnitOrZero(state.Custom2)) * 0.39 + 0.01);
    CLevelMixer mix(background, colour, state.Intensity);
    // What LevelAt works out for every pixel again is worked out once: where
    // each ring lies, and each column's distance from the centre.
    std::array<double, 10> rings{};
    for (std::int32_t i = 0; i < count; ++i) {
        double l = static_cast<double>(i) / count + phase;
        if (l > 1.0)
            l -= std::ceil(l - 1.0);
        rings[static_cast<std::size_t>(i)] = l * 2.2 - 0.5;
    }
    std::vector<double> columns(static_cast<std::size_t>(right - left));
    for (std::int64_t x = left; x < right; ++x)
        columns[static_cast<std::size_t>(x - left)] =
            (static_cast<double>(x) + 0.5 - centre.GetX()) / static_cast<double>(width);
    const double half = halfWidth;
    for (std::int64_t y = top; y < bottom; ++y) {
        const double fy = (static_cast<double>(y) + 0.5 - centre.GetY()) / static_cast<double>(height);
        // Steps through the row by pointer, which takes the rows to lie one after another with no
        // padding.
        CColourRgba* pixel = pixels + y * width + left;
        for (const double fx : columns) {
            const double r = std::sqrt(fx * fx + fy * fy);
            double e = half;
            for (std::int32_t i = 0; i < count; ++i)
                e = std::min(e, std::fabs(rings[static_cast<std::size_t>(i)] - r));
            *pixel++ = mix(static_cast<float>((half - std::min(half, e)) / half));
        }
    }
}
