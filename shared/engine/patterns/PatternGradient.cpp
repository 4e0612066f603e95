/*
 * Hands the type number to CPattern and makes the turn step do nothing.
 */
#include "engine/patterns/PatternGradient.h"

CPatternGradient::CPatternGradient(CPatternPage* page, std::int32_t type)
    : CPattern(page, type)
{
}

void CPatternGradient::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
