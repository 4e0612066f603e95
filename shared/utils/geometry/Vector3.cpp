/*
 * Builds vectors from pixels and does the measuring and turning that needs square roots or
 * trigonometry. Degenerate input such as a zero vector gives an angle of 0 or stays unchanged, so
 * callers get no error signal.
 */
#include "utils/geometry/Vector3.h"

#include "utils/geometry/Point.h"

#include <cmath>
#include <numbers>

CVector3 CVector3::CVector3OfPoint(const CPoint& point)
{
    return CVector3(static_cast<float>(point.GetX()) + 0.5f, static_cast<float>(point.GetY()) + 0.5f, 0.0f);
}

float CVector3::GetLength() const
{
    if (std::isnan(m_x) || std::isnan(m_y) || std::isnan(m_z))
        return 0.0f;
    return std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
}

CVector3 CVector3::Normalise()
{
    const float length = GetLength();
    // Squares overflow a float from about 1.8e19 on, so a huge but finite vector also counts as
    // infinite here.
    if (length > 0.0f && std::isfinite(length)) {
        m_x /= length;
        m_y /= length;
        m_z /= length;
    }
    return *this;
}

float CVector3::GetAtanXY() const
{
    // Measured from the y axis: (1, 0) divides to infinity and gives pi/2, while (1, 1) and (-1,
    // -1) both give pi/4.
    const float angle = std::atan(m_x / m_y);
    return std::isnan(angle) ? 0.0f : angle;
}

float CVector3::AngleBetween(const CVector3& a, const CVector3& b)
{
    // In double throughout: near 0 and pi the arc cosine magnifies every rounding step.
    const double ax = a.m_x, ay = a.m_y, az = a.m_z;
    const double bx = b.m_x, by = b.m_y, bz = b.m_z;
    const double dot = ax * bx + ay * by + az * bz;
    const double quotient = dot / std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    // Must come before the clamp, whose comparisons are false for NaN and would let it through.
    if (std::isnan(quotient) || std::isinf(quotient))
        return 0.0f;
    // The quotient can pass +-1 only by rounding; parallel and opposite
    // vectors must still give 0 and pi.
    return static_cast<float>(std::acos(quotient < -1.0 ? -1.0 : (quotient > 1.0 ? 1.0 : quotient)));
}

float CVector3::AngleBetweenDegrees(const CVector3& a, const CVector3& b)
{
    return static_cast<float>(AngleBetween(a, b) / (2.0 * std::numbers::pi) * 360.0);
}

void CVector3::RotateZ(float degrees)
{
    const double r = degrees / 360.0 * 2.0 * std::numbers::pi;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Both old values are kept because the new y still needs the old x; 90 degrees takes (1, 0) to
    // about (0, 1).
    const double x = m_x;
    const double y = m_y;
    m_x = static_cast<float>(x * c - y * s);
    m_y = static_cast<float>(y * c + x * s);
}
