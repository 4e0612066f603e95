/*
 * Animates falling drops by editing a picture kept between renders: pixels that equal the previous
 * render's colour are drops, other non-black pixels are trails. Draw calls Advance when the phase
 * gives a new row step and otherwise only fades the trails, then fills the output and stores the
 * colour for the next render.
 */
#include "engine/patterns/PatternMatrix.h"

#include "engine/patterns/GeneratorInputs.h"
#include "engine/patterns/PatternParameter.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>
#include <cstdlib>

namespace {

const CColourRgba kBlack;

} // namespace

CPatternMatrix::CPatternMatrix(CPatternPage* page)
    : CPattern(page, 19)
{
}

void CPatternMatrix::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    // The share of brightness a trail keeps per fading, 0.5 to 0.99.
    float keep = (1.0f - UnitControl(state.Custom2)) * 0.5f + 0.5f;
    // A control of 0 gives 1.0, at which trails would not fade, hence the cap; 0.4 gives 0.6 * 0.5
    // + 0.5 = 0.8.
    if (static_cast<double>(keep) > 0.99)
        keep = 0.99f;
    CQuorvixImage& source = PreparePlainSource(state, image);
    const std::uint32_t width = source.GetWidth();
    const std::uint32_t height = source.GetHeight();
    // At height 40 a phase of 0.25 gives step 10; renders within the same step do not move the
    // drops.
    const float step = std::floor(PhaseOf(state) * static_cast<float>(height));
    const CColourRgba previous = state.KeyColours[0];
    if (step != state.LastStep) {
        state.LastStep = step;
        if (width > 0)
            Advance(state, source, keep);
    } else {
        for (std::uint32_t y = height; y-- > 0;)
            for (std::uint32_t x = 0; x < width; ++x) {
                const CColourRgba pixel = source.GetPixelXY(x, y);
                if (pixel != kBlack && pixel != previous)
                    source.SetPixelXY(x, y, CColourRgba::Mix(kBlack, pixel, keep));
            }
    }
    image.Assign(source);
    // Dims the output and not the source, which is reused: dimming there would compound from
    // render to render.
    image.Dim(state.Intensity);
    state.KeyColours[0] = state.Colour;
}

void CPatternMatrix::Advance(CPatternRenderState& state, CQuorvixImage& source, float keep)
{
    const CPatternParameter* thicknessParameter = FindParameter("Thickness");
    const float thickness = UnitControl(thicknessParameter ? thicknessParameter->PeekValue().GetFloat() : 0.0f);
    const bool overlap = FlagParameter("Overlap");
    const std::uint32_t width = source.GetWidth();
    const std::uint32_t height = source.GetHeight();
    const CColourRgba previous = state.KeyColours[0];
    const CColourRgba trail = CColourRgba::Mix(state.Colour, kBlack, 1.0f - keep);
    // The length of a drop in rows, 1 to the height.
    const auto length = static_cast<std::uint32_t>(std::trunc(thickness * static_cast<float>(height > 0 ? height - 1 : 0) + 1.0f));
    // One new drop in k steps per column, on average.
    const auto k = static_cast<int>(
        std::trunc((1.0f - UnitControl(state.Custom3)) * static_cast<float>(width / 2) + 2.0f));
    for (std::uint32_t x = 0; x < width; ++x) {
        bool seen = false;
        std::uint32_t counter = length;
        // Runs bottom to top so that a pixel written to row y + 1 is not met again in this pass.
        // With length 3, a seed at row 0 grows to rows 0-1, then 0-2, then moves to 1-3, as the
        // third match brings the counter to 0 and turns to trail.
        for (std::uint32_t y = height; y-- > 0;) {
            const CColourRgba pixel = source.GetPixelXY(x, y);
            if (pixel == previous) {
                if (counter > 0)
                    --counter;
                // Near the bottom a drop shrinks: with height 10 and length 3, matches in rows 8
                // and 9 become trail whatever the counter says.
                if (counter == 0 || y + length > height)
                    source.SetPixelXY(x, y, trail);
                source.SetPixelXY(x, y + 1, state.Colour);
                seen = true;
            } else if (pixel != kBlack) {
                source.SetPixelXY(x, y, CColourRgba::Mix(kBlack, pixel, keep));
            }
        }
        // With Custom3 at 0.5 and width 40, k is 12. A column that already holds a drop is seeded
        // only with Overlap on.
        if (std::rand() % k == 0 && (!seen || overlap))
            source.SetPixelXY(x, 0, state.Colour);
    }
}
