#pragma once
#include <cmath>

#include <string>

struct CPatternRenderState;
class CPattern;
class CQuorvixImage;

// The inputs of a render as the generators read them, made safe for the
// whole numbers they derive: a control outside 0..1 is taken at its end,
// one that is not a number as 0.

inline float UnitControl(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// Time / Period in double, used as a float; 0 when that is not a number
// (no period) or outside 0..1.
float PhaseOf(const CPatternRenderState& state);

// Makes the render state's Source a plain picture of the target's size for
// the generators that keep their own picture between renders: a missing or
// video source is replaced, and a picture of another size, or one the image
// pattern used since, starts over black with the present layer colour as
// the previous one.
CQuorvixImage& PreparePlainSource(CPatternRenderState& state, const CQuorvixImage& target);

// The text of a parameter: a path for a "Path" value, the string of any
// other; empty when the pattern has no parameter of that label.
std::string ParameterText(const CPattern& pattern, const char* label);
