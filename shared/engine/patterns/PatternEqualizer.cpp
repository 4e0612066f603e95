/*
 * Draws either the audio spectrum or random bars, chosen by the "Random" parameter on each draw.
 * The spectrum is first put into the picture and its white pixels are then recoloured from the
 * layer colour. The random bars keep one level per column in the render state and use LastStep to
 * notice that a new cycle has begun.
 */
#include "engine/patterns/PatternEqualizer.h"

#include "engine/patterns/PatternHost.h"
#include "engine/patterns/PatternRandom.h"
#include "engine/patterns/SpectrumSource.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>
#include <cstdlib>

namespace {

const CColourRgba kWhite(255, 255, 255, 255);

} // namespace

CPatternEqualizer::CPatternEqualizer(CPatternPage* page)
    : CPattern(page, 27)
{
    ReseedPatternRandom();
}

void CPatternEqualizer::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    // One level per picture column: DrawRandomBars indexes Levels by x up to the width, so a
    // changed width has to resize it first.
    if (state.Levels.size() != image.GetWidth())
        state.Levels.assign(image.GetWidth(), 0.0f);
    if (FlagParameter("Random"))
        DrawRandomBars(state, image);
    else
        DrawSpectrum(state, image);
}

void CPatternEqualizer::DrawSpectrum(CPatternRenderState& state, CQuorvixImage& image)
{
    const CEngine* engine = EngineOfPart(this);
    if (CSpectrumSource* spectrum = engine ? CSpectrumSource::Of(*engine) : nullptr) {
        spectrum->DrawSpectrum(image);
    } else {
        // No audio input: every bin is silent, so the columns the bins
        // reach are black and the rest keep their pixels.
        const std::uint32_t columns = std::min<std::uint32_t>(image.GetWidth(), CSpectrumSource::kBinCount);
        for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < columns; ++x)
                image.SetPixelXY(x, y, CColourRgba());
    }
    static constexpr float kShares[] = {1.0f, 0.2f, 0.3f, 0.4f};
    // Each column is scanned from the top and only its white pixels are recoloured. The first
    // takes the full layer colour, the next three 0.2, 0.3 and 0.4 of it, and later ones 0.7;
    // pixels of other colours in between do not restart the count.
    for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
        std::uint32_t seen = 0;
        for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
            if (image.GetPixelXY(x, y) != kWhite)
                continue;
            CColourRgba colour = state.Colour;
            if (seen > 0)
                colour.ScaleInPlace(seen < 4 ? kShares[seen] : 0.7f);
            image.SetPixelXY(x, y, colour);
            ++seen;
        }
    }
}

void CPatternEqualizer::DrawRandomBars(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    const float r = static_cast<float>(state.Time / static_cast<double>(m_duration));
    // The share of the cycle only falls when a new cycle starts: 0.98 on the last render and 0.02
    // now draws new levels.
    if (state.LastStep > r) {
        if (height > 0)
            for (float& level : state.Levels)
                level = static_cast<float>(static_cast<std::uint32_t>(std::rand()) % height);
    } else {
        // A level is the row where its bar begins, so raising it shortens the bar. With 16 rows
        // levels climb no further than 14.5, which leaves the bottom row, 15, lit.
        const float lowest = static_cast<float>(height) - 1.0f - 0.5f;
        for (float& level : state.Levels)
            if (level < lowest)
                level += 0.5f;
    }
    const bool grey = FlagParameter("Grayscale");
    const CColourRgba top = grey ? state.Colour : CColourRgba(255, 0, 0);
    const CColourRgba middle = grey ? state.Colour.Scaled(0.4f) : CColourRgba(255, 128, 0);
    const CColourRgba body = grey ? state.Colour.Scaled(0.7f) : CColourRgba(0, 255, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        CColourRgba* row = image.GetRow(y);
        // The colour depends on the picture row, not on the bar's own top: rows 0 to 2, rows 3 and
        // 4, then the rest.
        const CColourRgba inBar = y <= 2 ? top : y <= 4 ? middle : body;
        for (std::uint32_t x = 0; x < width; ++x)
            row[x] = static_cast<float>(y) >= state.Levels[x] ? inBar : CColourRgba();
    }
    state.LastStep = r;
}
