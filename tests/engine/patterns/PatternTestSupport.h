#pragma once
// A pattern library of one page under a recording parent, and the render of
// one pattern into a picture the way a layer does it.
#include "../RecordingParent.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "support/RunCommand.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"
#include "support/SourcePaths.h"

#include <cstdio>
#include <string>

namespace patterntest {

// Debian's interpreter, which has the python3-numpy and python3-opencv
// packages whatever else comes first in the PATH.
inline std::string ModelCommand(const std::string& arguments)
{
    return std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/patterns/PatternModel.py' " +
           arguments;
}

// "RRGGBBAA" of every pixel, row by row.
inline std::string PixelText(const CQuorvixImage& image)
{
    std::string text;
    text.reserve(image.GetPixelCount() * 8);
    char buffer[9];
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i) {
        const CColourRgba c = image.GetPixelAt(i);
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
        text += buffer;
    }
    return text;
}

// "RRGGBBAA" read back; opaque black for a text that is not one.
inline CColourRgba ColourOfText(const std::string& text)
{
    unsigned r = 0, g = 0, b = 0, a = 255;
    if (std::sscanf(text.c_str(), "%2x%2x%2x%2x", &r, &g, &b, &a) != 4)
        return CColourRgba();
    return CColourRgba(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                       static_cast<std::uint8_t>(a));
}

class Library
{
public:
    Library() { page = manager.AddPage(-1, true, false); }

    CPattern* Make(std::int32_t type) { return page->AddPattern(type, true, -1); }

    enginetest::RecordingParent parent;
    CPatternManager manager{&parent};
    CPatternPage* page = nullptr;
};

// A state that draws at full size: zoom 0.5, no turn, no blur.
inline CPatternRenderState PlainState()
{
    CPatternRenderState state;
    state.Zoom = 0.5f;
    state.Intensity = 1.0f;
    state.Colour = CColourRgba(255, 255, 255);
    return state;
}

// Renders as a layer does and notes the type for the next render.
inline void RenderAsLayer(CPattern& pattern, CPatternRenderState& state, CQuorvixImage& image)
{
    pattern.Render(state, image);
    state.LastType = pattern.GetType();
}

} // namespace patterntest
