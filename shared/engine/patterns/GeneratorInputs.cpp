/*
 * Prepares what generators read from the render state and the pattern's parameters, with a
 * fallback for unusable input.
 */
#include "engine/patterns/GeneratorInputs.h"

#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternParameter.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <memory>

float PhaseOf(const CPatternRenderState& state)
{
    const float p = static_cast<float>(state.Time / state.Period);
    // Written as a negation so that a NaN, as from 0 / 0, also gives 0. Time 3 with Period 2 gives
    // 1.5 and so 0, not 1.
    if (!(p >= 0.0f) || p > 1.0f)
        return 0.0f;
    return p;
}

CQuorvixImage& PreparePlainSource(CPatternRenderState& state, const CQuorvixImage& target)
{
    if (!state.Source || state.Source->GetSourceKind() != 0)
        state.Source = std::make_unique<CQuorvixImage>();
    CQuorvixImage& source = *state.Source;
    // A non-empty SourceName marks a picture the image pattern used; clearing it below lets the
    // next render keep this one.
    if (source.GetHeight() != target.GetHeight() || source.GetWidth() != target.GetWidth() ||
        !state.SourceName.empty()) {
        source.Assign(target);
        source.Fill(CColourRgba(), false);
        state.KeyColours[0] = state.Colour;
        state.SourceName.clear();
    }
    return source;
}

std::string ParameterText(const CPattern& pattern, const char* label)
{
    const CPatternParameter* parameter = pattern.FindParameter(label);
    if (!parameter)
        return {};
    const CArgument& value = parameter->PeekValue();
    return value.GetKind() == ArgumentKind::Path ? value.GetPath() : value.GetString();
}
