/*
 * Dims the picture it is handed on each render and, whenever the countdown in the render state's
 * LastStep has run below zero, draws a burst of strokes over it and picks a new random wait. No
 * list of strokes is kept: the picture itself is the memory, so a stroke lives on only as pixels
 * that later renders dim.
 */
#include "engine/patterns/PatternConfetti.h"

#include "engine/patterns/GeneratorInputs.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

CPatternConfetti::CPatternConfetti(CPatternPage* page)
    : CPattern(page, 26)
{
}

void CPatternConfetti::Render(CPatternRenderState& state, CQuorvixImage& image)
{
    // A control of 0 gives 1.0, which is held to 0.99 below so that old strokes still fade; a
    // control of 1 gives 0.5.
    float keep = (1.0f - UnitControl(state.Custom2)) * 0.5f + 0.5f;
    if (static_cast<double>(keep) > 0.99)
        keep = 0.99f;
    image.Dim(keep);
    // A countdown that is not a number would never reach the next burst.
    if (!std::isfinite(state.LastStep))
        state.LastStep = -1.0f;
    if (state.LastStep < 0.0f) {
        const bool randomColour = FlagParameter("Random colour");
        // For a control of 0 to 1, k is 1 to 11, so the remainder below has a divisor and e lies
        // in 0..k - 1.
        const int k = static_cast<int>(std::trunc(UnitControl(state.Custom3) * 10.0f + 1.0f));
        state.LastStep = static_cast<float>(std::rand() % 100) / 100.0f;
        const int e = std::rand() % k;
        const std::uint32_t width = image.GetWidth();
        const std::uint32_t height = image.GetHeight();
        // The division comes first: 50 by 30 pixels with e = 3 give 1500 / 100 * 3 + 1 = 46
        // strokes. The added one keeps a burst from being empty when e is 0.
        const std::uint32_t count = width * height / 100 * static_cast<std::uint32_t>(e) + 1;
        if (width > 0 && height > 0)
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) % width);
                const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) % height);
                DrawPiece(state, image, x, y, randomColour);
            }
    }
    if (std::isfinite(state.FrameSeconds))
        state.LastStep -= state.FrameSeconds;
}

void CPatternConfetti::DrawPiece(CPatternRenderState& state, CQuorvixImage& image, std::int32_t x, std::int32_t y,
                                 bool randomColour)
{
    CColourRgba colour(255, 255, 255);
    if (randomColour)
        colour.SetRandom();
    // A fifth of the shorter side, at least one pixel: a 40 by 20 picture gets strokes of length
    // 4.
    const float length =
        std::max(1.0f, static_cast<float>(std::min(image.GetWidth(), image.GetHeight())) * 0.2f);
    const float angle =
        static_cast<float>(std::rand() % 100) / 100.0f * (2.0f * std::numbers::pi_v<float>);
    colour.MinInPlace(state.Colour);
    colour.ScaleInPlace(state.Intensity);
    // Sine and cosine of the single-precision angle, taken in double.
    const float dx = static_cast<float>(std::sin(static_cast<double>(angle))) * length;
    const float dy = static_cast<float>(std::cos(static_cast<double>(angle))) * length;
    image.DrawLine(x, y, x + static_cast<std::int32_t>(std::trunc(dx)), y + static_cast<std::int32_t>(std::trunc(dy)),
                   colour);
}
