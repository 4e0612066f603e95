#pragma once
#include "engine/patterns/Pattern.h"
#include "utils/image/QuorvixImage.h"

#include <cstddef>
#include <map>
#include <string>

// A text in the layer colour on black, centred on the pattern centre. The
// font comes from the program's fonts folder; the size follows Custom3
// (0 to 50 points). Horizontal, or stacked one character per row.
class CPatternTextStatic : public CPattern
{
public:
    // Longer texts are cut at a whole character.
    static constexpr std::size_t kMaxTextBytes = 1024;

    explicit CPatternTextStatic(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // Replaces the image by the rendered text, opaque, the size of the text.
    void RenderText(const CPatternRenderState& state, CQuorvixImage& image);

    // The point size Custom3 asks for.
    static std::int32_t TextSize(float custom3);
    // The text cut to at most kMaxTextBytes bytes, ending on a whole
    // UTF-8 character.
    static std::string CutText(const std::string& text);

protected:
    CPatternTextStatic(CPatternPage* page, std::int32_t type);

private:
    // Rendered texts by font, size, text, colour and direction.
    std::map<std::string, CQuorvixImage> m_rendered;
};
