/*
 * Draws a spiral one pixel at a time over many renders. Draw turns elapsed seconds into a number
 * of steps, Step decides from the picture's contents whether to fill or to empty, and Move leads
 * to the next pixel. The picture itself records what has been drawn, so it has to survive between
 * renders; place, direction, mode and unspent time live in the render state. Coming from another
 * pattern type clears the picture and the time.
 */
#include "engine/patterns/PatternStaticSwirl.h"

#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>

namespace {

constexpr std::int32_t kSwirlType = 2;

// Moves the walker one pixel on, turning towards the undrawn side.
void Move(CPatternRenderState& state, const CQuorvixImage& image, const CColourRgba& drawing)
{
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    std::int32_t x = state.SwirlPoint.GetX();
    std::int32_t y = state.SwirlPoint.GetY();
    // Undrawn means any colour but the current drawing colour, so one walk serves both filling and
    // emptying. The callers below check the bounds first.
    const auto differs = [&](std::int32_t px, std::int32_t py) {
        return !image.GetPixelXY(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py)).Equals(drawing);
    };
    // The spiral runs clockwise: after a move the walker looks at the pixel on its right hand and
    // turns that way if it is undrawn. At an edge it turns without moving. From a centre at (5, 5)
    // the next pixels are (5, 4), (6, 4), (6, 5) and (6, 6).
    switch (state.SwirlDirection) {
    case 0: // up
        if (y < 1) {
            state.SwirlDirection = 1;
        } else {
            --y;
            if (x < width - 1 && differs(x + 1, y))
                state.SwirlDirection = 1;
        }
        break;
    case 1: // right
        if (x < width - 1) {
            ++x;
            if (y < height - 1 && differs(x, y + 1))
                state.SwirlDirection = 2;
        } else {
            state.SwirlDirection = 2;
        }
        break;
    case 2: // down
        if (y < height - 1) {
            ++y;
            if (x > 0 && differs(x - 1, y))
                state.SwirlDirection = 3;
        } else {
            state.SwirlDirection = 3;
        }
        break;
    default: // left
        if (x < 1) {
            state.SwirlDirection = 0;
        } else {
            --x;
            if (y > 0 && differs(x, y - 1))
                state.SwirlDirection = 0;
        }
        break;
    }
    state.SwirlPoint = CPoint(x, y);
}

} // namespace

CPatternStaticSwirl::CPatternStaticSwirl(CPatternPage* page)
    : CPattern(page, kSwirlType)
{
}

void CPatternStaticSwirl::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::uint32_t pixels = image.GetPixelCount();
    if (pixels == 0)
        return;
    // Seconds per pixel. With a duration of 2 and 100 pixels it is 0.02, so a frame of 0.05 draws
    // two pixels and leaves 0.01 for the next render.
    const float step = m_duration / static_cast<float>(pixels);
    if (state.LastType != kSwirlType) {
        image.Fill(CColourRgba(), false);
        state.LastStep = 0.0f;
    }
    if (!std::isfinite(state.LastStep))
        state.LastStep = 0.0f;
    // A NaN added here would stay in the sum, so only finite, positive times count.
    if (std::isfinite(state.FrameSeconds) && state.FrameSeconds > 0.0f)
        state.LastStep += state.FrameSeconds;
    // Written with a negation so that NaN is refused too; a duration of zero draws no steps.
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    // However long the pause, one render fills and empties the picture at
    // most once; older time is dropped.
    state.LastStep = std::min(state.LastStep, step * 2.0f * static_cast<float>(pixels));
    for (std::uint32_t steps = 0; state.LastStep >= step && steps < 2 * pixels; ++steps) {
        state.LastStep -= step;
        Step(state, image);
    }
}

void CPatternStaticSwirl::Step(CPatternRenderState& state, CQuorvixImage& image)
{
    const CColourRgba black;
    const std::uint32_t pixels = image.GetPixelCount();
    if (pixels == 0)
        return;
    bool anyBlack = false;
    bool anyOther = false;
    for (std::uint32_t i = 0; i < pixels && !(anyBlack && anyOther); ++i) {
        if (image.GetPixelAt(i).Equals(black))
            anyBlack = true;
        else
            anyOther = true;
    }
    const CPoint centre(image.GetWidth() / 2, image.GetHeight() / 2);
    if (!anyOther || !anyBlack) {
        // A new fill, or a new emptying, starts at the centre.
        state.SwirlPoint = centre;
        state.SwirlDirection = 0;
        // 1 while filling and 0 while emptying; later calls choose their drawing colour by it.
        state.ScratchCount = anyOther ? 0 : 1;
        image.SetPixelAtPoint(centre, anyOther ? black : state.Colour);
        return;
    }
    // If the layer colour changes during a fill, pixels in the old colour count as undrawn and are
    // painted over.
    const CColourRgba drawing = state.ScratchCount >= 1 ? state.Colour : black;
    const auto onImage = [&image](const CPoint& point) {
        return point.GetX() >= 0 && point.GetY() >= 0 && point.GetX() < image.GetWidth() &&
               point.GetY() < image.GetHeight();
    };
    // The point is kept between renders and may lie outside a picture that has become smaller; the
    // pixel reads below need it inside.
    if (!onImage(state.SwirlPoint))
        state.SwirlPoint = centre;
    const auto drawn = [&] { return image.GetPixelAtPoint(state.SwirlPoint).Equals(drawing); };
    // A zoom, a blur or a new colour can leave the walker circling over drawn
    // pixels only; after four moves per pixel it takes the first undrawn
    // pixel in row order instead.
    const std::uint64_t limit = 4ull * pixels;
    std::uint64_t moves = 0;
    // The walker mostly stands on the pixel it drew last, so one move is often enough; a turn at
    // an edge costs another.
    while (drawn() && moves < limit) {
        Move(state, image, drawing);
        ++moves;
    }
    if (drawn()) {
        // The scan finds a pixel: black and another colour are both present here, and the drawing
        // colour can match only one of them.
        for (std::uint32_t i = 0; i < pixels; ++i) {
            if (!image.GetPixelAt(i).Equals(drawing)) {
                state.SwirlPoint = CPoint(static_cast<std::int32_t>(i % image.GetWidth()),
                                          static_cast<std::int32_t>(i / image.GetWidth()));
                break;
            }
        }
    }
    image.SetPixelAtPoint(state.SwirlPoint, drawing);
}

void CPatternStaticSwirl::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
