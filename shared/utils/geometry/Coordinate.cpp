/*
 * Implements the arithmetic, clamping and text form of a two-component position. The in-place
 * operations work on the raw components, so callers finish a chain of them with Clamp.
 */
#include "utils/geometry/Coordinate.h"

#include <cstdio>

float CCoordinate::ClampComponent(float value)
{
    // Not-a-number is the one value unequal to itself; it would pass both range tests below.
    if (value != value)
        return 0.0f;
    if (value < -1.0f)
        return -1.0f;
    return value > 1.0f ? 1.0f : value;
}

CCoordinate CCoordinate::Sum(const CCoordinate& a, const CCoordinate& b)
{
    // The constructor does the clamping: 0.8 + 0.5 gives 1.
    return CCoordinate(a.m_x + b.m_x, a.m_y + b.m_y);
}

void CCoordinate::AddInPlace(const CCoordinate& other)
{
    m_x += other.m_x;
    m_y += other.m_y;
}

void CCoordinate::SubtractInPlace(const CCoordinate& other)
{
    m_x -= other.m_x;
    m_y -= other.m_y;
}

void CCoordinate::ScaleInPlace(float factor)
{
    m_x *= factor;
    m_y *= factor;
}

void CCoordinate::Clamp()
{
    m_x = ClampComponent(m_x);
    m_y = ClampComponent(m_y);
}

std::string CCoordinate::ToText() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.04f %0.04f", static_cast<double>(m_x), static_cast<double>(m_y));
    return buffer;
}
