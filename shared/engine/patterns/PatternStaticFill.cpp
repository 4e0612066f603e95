/*
 * Fills the picture with one colour on each render; time plays no part, and an even fill has
 * nothing to turn.
 */
#include "engine/patterns/PatternStaticFill.h"

#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternStaticFill::CPatternStaticFill(CPatternPage* page)
    : CPattern(page, 0)
{
}

void CPatternStaticFill::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    image.Fill(state.Colour.Scaled(state.Intensity), false);
}

void CPatternStaticFill::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
