/*
 * Scrolls a text across the picture once per cycle. Draw renders the text into an image of its
 * own, picks a direction from the Orientation and Vertical parameters, places the text by the
 * phase and copies it onto a cleared picture. The text has to be rendered before it is placed, as
 * its size sets the distance to travel.
 */
#include "engine/patterns/PatternTextScroll.h"

#include "engine/patterns/GeneratorInputs.h"
#include "engine/patterns/PatternParameter.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>

namespace {

enum class EMove
{
    Left,
    Right,
    Up,
    Down
};

// Vertical exchanges the axes: at 0 the text goes left, or up with Vertical; at 90 it goes up, or
// left with Vertical. A number other than 90, 180 and 270 counts as 0.
EMove MoveOf(std::uint32_t orientation, bool vertical)
{
    switch (orientation) {
    case 90:
        return vertical ? EMove::Left : EMove::Up;
    case 180:
        return vertical ? EMove::Down : EMove::Right;
    case 270:
        return vertical ? EMove::Right : EMove::Down;
    default:
        return vertical ? EMove::Up : EMove::Left;
    }
}

std::int32_t Travelled(float share, std::int32_t distance)
{
    return static_cast<std::int32_t>(std::trunc(share * static_cast<float>(distance)));
}

} // namespace

CPatternTextScroll::CPatternTextScroll(CPatternPage* page)
    : CPatternTextStatic(page, 23)
{
}

void CPatternTextScroll::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const bool vertical = FlagParameter("Vertical");
    const CPatternParameter* orientationParameter = FindParameter("Orientation");
    const std::uint32_t orientation = orientationParameter ? orientationParameter->PeekValue().GetUnsigned() : 0;
    const float p = PhaseOf(state);
    const CPoint centre = GetCentre(image, state.Position);
    CQuorvixImage text;
    RenderText(state, text);
    const std::int32_t w = text.GetWidth();
    const std::int32_t h = text.GetHeight();
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    std::int32_t x = 0;
    std::int32_t y = 0;
    switch (MoveOf(orientation, vertical)) {
    case EMove::Left:
        // The way is the picture plus the text, from just off the right edge to just off the left:
        // width 100 and w 40 give x = 100, 30 and -40 at phases 0, 0.5 and 1.
        x = width - Travelled(p, width + w);
        y = centre.GetY() - h / 2;
        break;
    case EMove::Right:
        // The same path run backwards, from -w to width.
        x = width - Travelled(1.0f - p, width + w);
        y = centre.GetY() - h / 2;
        break;
    case EMove::Up:
        x = centre.GetX() - w / 2;
        y = height - Travelled(p, h + height);
        break;
    case EMove::Down:
        x = centre.GetX() - w / 2;
        y = height - Travelled(1.0f - p, h + height);
        break;
    }
    // The copy covers only the text's own rectangle, so the rest must be cleared first.
    image.Fill(CColourRgba(), false);
    image.CopyImageAtXY(x, y, text, false);
}
