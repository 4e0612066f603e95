#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Point.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

// Arithmetic the pattern generators share.

// A control level held to 0..1; not a number counts as 0.
inline float UnitOrZero(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// Brings a value into 0..1 as adding 1 while it is below 0 and then taking 1
// away while it is above 1 would, in one step (1.0 stays 1.0). A value that
// is not finite stays so; callers draw the background for it.
template <typename T>
T WrapUnit(T value)
{
    if (!std::isfinite(value))
        return value;
    if (value < T(0))
        value -= std::floor(value);
    if (value > T(1))
        value -= std::ceil(value - T(1));
    return value;
}

// The angle of the vector measured from the downward image axis towards the
// right, as a fraction of a full turn (0..1). The y component is never 0 for
// the pixel vectors the generators pass.
inline double TurnFractionOf(double vx, double vy)
{
    double a = std::atan(vx / vy);
    if (vx < 0.0 && vy >= 0.0)
        a += 2.0 * std::numbers::pi;
    if (vy < 0.0)
        a += std::numbers::pi;
    return a / (2.0 * std::numbers::pi);
}

// (x, y) turned by a fraction of a full turn: (x cos - y sin, y cos + x sin).
struct SVector2
{
    double x;
    double y;
};
inline SVector2 TurnVector(double x, double y, double turn)
{
    const double angle = turn * 2.0 * std::numbers::pi;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {x * c - y * s, y * c + x * s};
}

// The vector from the centre to the middle of pixel (x, y).
inline SVector2 PixelVector(std::int64_t x, std::int64_t y, const CPoint& centre)
{
    return {static_cast<double>(x - centre.GetX()) + 0.5, static_cast<double>(y - centre.GetY()) + 0.5};
}

// The colour of a level between the background (0) and the layer colour (1),
// dimmed by the intensity; levels beyond 0..1 stay at the ends.
inline CColourRgba MixLevel(const CColourValue& background, const CColourValue& colour, float level, float intensity)
{
    return CColourValue::Mix(background, colour, level * intensity).ToRgba();
}

// The pixels of a streak that runs through the image in linear order, head
// first: on an odd row the head runs from the right end of the row, then
// the tail walks backwards through the linear indexes, from index 0 on to
// the last pixel. visit gets each linear index and its count from the head,
// 0 first.
void WalkStreak(std::int64_t width, std::int64_t height, std::int64_t head, std::int64_t length,
                const std::function<void(std::int64_t index, std::int64_t step)>& visit);
