// The circular gradient draws only the part of its picture that the zoom
// keeps: its render gives, pixel for pixel, what the whole picture drawn,
// then zoomed, turned and blurred gives, whatever the picture held before.
#include "PatternTestSupport.h"
#include "engine/patterns/PatternGradientCircular.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace patterntest;

namespace {

// Two tests compare pictures drawn by one pattern made by the library. The first renders a picture
// with Render and builds a second one by calling Draw, ApplyZoom, ApplyTurn and ApplyBlur in that
// order, then demands that the two agree. The second calls Draw alone on two pictures that held
// different pixels. Pictures made by Stale start out full of old colours, so a pixel that a
// drawing step leaves untouched shows up as a difference instead of passing as black.
constexpr std::int32_t kGradientCircular = 5;

// A picture whose every pixel differs from the next, standing for what
// the layer's picture held from the last render.
CQuorvixImage Stale(std::uint32_t width, std::uint32_t height)
{
    CQuorvixImage image(width, height);
    // The casts keep the low eight bits, so larger indexes wrap: pixel 0 gets 0, 5, 200, 0 and
    // pixel 7 gets 3 as its first component, because 7 * 37 is 259. The factor 37 is odd, so that
    // component takes 256 different values before it repeats.
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
        image.SetPixelAt(i, CColourRgba(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11 + 5),
                                        static_cast<std::uint8_t>(200 - i), static_cast<std::uint8_t>(i * 3)));
    return image;
}

TEST(CircularGradient, RenderEqualsTheWholePictureZoomedTurnedAndBlurred)
{
    struct SSize
    {
        std::uint32_t width;
        std::uint32_t height;
    };
    struct SLook
    {
        float zoom;
        float turn;
        float blur;
        float x;
        float y;
    };
    const SSize sizes[] = {{1, 1}, {2, 3}, {7, 5}, {16, 9}, {33, 32}, {64, 64}};
    // Each row gives zoom, turn, blur, x and y. The zooms lie below, at and just above one half,
    // at 1, past it at 1.5, and at NaN, which compares false with every number and so tests how a
    // range check treats it.
    const SLook looks[] = {{0.5f, 0.0f, 0.0f, 0.0f, 0.0f},   {0.51f, 0.0f, 0.0f, 0.0f, 0.0f},
                           {0.75f, 0.0f, 0.0f, 0.0f, 0.0f},  {0.75f, 0.0f, 0.5f, 0.3f, -0.6f},
                           {0.9f, 0.3f, 0.0f, -1.0f, 1.0f},  {0.99f, 0.0f, 0.2f, 0.0f, 0.0f},
                           {1.0f, 0.0f, 0.0f, 0.5f, 0.5f},   {1.5f, 0.0f, 0.0f, 0.0f, 0.0f},
                           {0.25f, 0.0f, 0.0f, 0.0f, 0.0f},  {0.0f, 0.6f, 0.3f, 0.2f, 0.1f},
                           {std::nanf(""), 0.0f, 0.0f, 0.0f, 0.0f}};
    Library library;
    // The cast gives null if the library makes another class for this type number, so the
    // assertion below checks the class as well as the creation.
    auto* pattern = dynamic_cast<CPatternGradientCircular*>(library.Make(kGradientCircular));
    ASSERT_NE(pattern, nullptr);
    pattern->FindParameter("Background")->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(0, 30, 60)));
    for (const SSize& size : sizes)
        for (const SLook& look : looks)
            for (const double time : {0.0, 0.37, 0.95}) {
                // Both ways of drawing get a state built anew from the same values, so nothing
                // that one of them leaves in its state can reach the other.
                const auto stateOf = [&] {
                    CPatternRenderState state = PlainState();
                    state.Period = 1.0;
                    state.Time = time;
                    state.Zoom = look.zoom;
                    state.Turn = look.turn;
                    state.Blur = look.blur;
                    state.Position = CCoordinate(look.x, look.y);
                    state.Custom2 = 0.4f;
                    state.Custom3 = 0.35f;
                    state.Colour = CColourRgba(255, 160, 20);
                    return state;
                };
                CPatternRenderState wholeState = stateOf();
                CQuorvixImage whole = Stale(size.width, size.height);
                pattern->Draw(wholeState, whole);
                pattern->ApplyZoom(wholeState, whole);
                pattern->ApplyTurn(wholeState, whole);
                pattern->ApplyBlur(wholeState, whole);

                CPatternRenderState state = stateOf();
                CQuorvixImage rendered = Stale(size.width, size.height);
                pattern->Render(state, rendered);
                EXPECT_FALSE(rendered.Differs(whole))
                    << size.width << " x " << size.height << ", zoom " << look.zoom << ", turn " << look.turn
                    << ", blur " << look.blur << ", time " << time;
            }
}

// Drawn alone, the whole picture is painted over whatever it held.
TEST(CircularGradient, DrawPaintsEveryPixel)
{
    Library library;
    CPattern* pattern = library.Make(kGradientCircular);
    ASSERT_NE(pattern, nullptr);
    CPatternRenderState state = PlainState();
    state.Period = 1.0;
    state.Time = 0.2;
    // The two pictures differ only in what they held before, so equal results mean that no old
    // pixel shows through.
    CQuorvixImage fromStale = Stale(20, 12);
    CQuorvixImage fromBlack(20, 12);
    pattern->Draw(state, fromStale);
    pattern->Draw(state, fromBlack);
    EXPECT_FALSE(fromStale.Differs(fromBlack));
}

} // namespace
