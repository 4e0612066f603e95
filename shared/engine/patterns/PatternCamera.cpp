/*
 * Gives the camera pattern empty drawing, turning and blurring steps, so none of them touches the
 * picture.
 */
#include "engine/patterns/PatternCamera.h"

CPatternCamera::CPatternCamera(CPatternPage* page)
    : CPattern(page, 30)
{
}

void CPatternCamera::Draw(CPatternRenderState&, CQuorvixImage&)
{
}

void CPatternCamera::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}

void CPatternCamera::ApplyBlur(CPatternRenderState&, CQuorvixImage&)
{
}
