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
// The same turn applied to many vectors, its cosine and sine taken once;
// Apply gives what TurnVector gives.
struct STurn
{
    explicit STurn(double turn)
        : c(std::cos(turn * 2.0 * std::numbers::pi))
        , s(std::sin(turn * 2.0 * std::numbers::pi))
    {
    }
    SVector2 Apply(double x, double y) const { return {x * c - y * s, y * c + x * s}; }
    double c;
    double s;
};
inline SVector2 TurnVector(double x, double y, double turn)
{
    return STurn(turn).Apply(x, y);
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

// MixLevel for one picture's colours and intensity. Many pixels lie at the
// ends or share their level: those colours are kept rather than mixed again.
class CLevelMixer
{
public:
    CLevelMixer(const CColourValue& background, const CColourValue& colour, float intensity)
        : m_background(background)
        , m_colour(colour)
        , m_intensity(intensity)
        , m_low(background.ToRgba())
        , m_high(CColourValue::Mix(background, colour, 1.0f).ToRgba())
    {
    }
    CColourRgba operator()(float level)
    {
        const float fraction = level * m_intensity;
        // Mix gives the background for no fraction above 0 (not a number
        // included) and the colour for 1 and more.
        if (!(fraction > 0.0f))
            return m_low;
        if (fraction >= 1.0f)
            return m_high;
        if (!m_known || fraction != m_lastFraction) {
            m_last = CColourValue::Mix(m_background, m_colour, fraction).ToRgba();
            m_lastFraction = fraction;
            m_known = true;
        }
        return m_last;
    }

private:
    CColourValue m_background;
    CColourValue m_colour;
    float m_intensity;
    CColourRgba m_low;
    CColourRgba m_high;
    bool m_known = false;
    float m_lastFraction = 0.0f;
    CColourRgba m_last;
};

// The pixels of a streak that runs through the image in linear order, head
// first: on an odd row the head runs from the right end of the row, then
// the tail walks backwards through the linear indexes, from index 0 on to
// the last pixel. visit gets each linear index and its count from the head,
// 0 first. Called for every pixel of a streak: visit is taken as it is,
// without a wrapper to call through.
template <typename Visit>
void WalkStreak(std::int64_t width, std::int64_t height, std::int64_t head, std::int64_t length, Visit&& visit)
{
    if (width <= 0 || height <= 0 || head < 0)
        return;
    const std::int64_t row = head / width;
    const std::int64_t r = head % width;
    std::int64_t step = 0;
    std::int64_t index = head;
    if (row % 2 == 1) {
        for (std::int64_t i = width * (row + 1) - r; i < width * (row + 1); ++i)
            visit(i, step++);
        index = width * row - 1;
    }
    for (std::int64_t left = length - step; left > 0; --left) {
        if (index < 0)
            index = width * height - 1;
        visit(index, step++);
        --index;
    }
}
