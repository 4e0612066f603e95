#pragma once
#include <type_traits>

class CPoint;

// A float vector for distances, angles and rotations on a pixel grid.
class CVector3
{
public:
    constexpr CVector3() = default;
    constexpr CVector3(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
    static constexpr CVector3 CVector3XYZ(float x, float y, float z) { return CVector3(x, y, z); }
    // The centre of a pixel: (x + 0.5, y + 0.5, 0).
    static CVector3 CVector3OfPoint(const CPoint& point);

    constexpr CVector3& Assign(const CVector3& other) { return *this = other; }

    constexpr float GetX() const { return m_x; }
    constexpr float GetY() const { return m_y; }
    constexpr float GetZ() const { return m_z; }
    constexpr void SetX(float x) { m_x = x; }
    constexpr void SetY(float y) { m_y = y; }

    static constexpr CVector3 Sum(const CVector3& a, const CVector3& b)
    {
        return CVector3(a.m_x + b.m_x, a.m_y + b.m_y, a.m_z + b.m_z);
    }
    static constexpr CVector3 Difference(const CVector3& a, const CVector3& b)
    {
        return CVector3(a.m_x - b.m_x, a.m_y - b.m_y, a.m_z - b.m_z);
    }
    constexpr void AddInPlace(const CVector3& other) { *this = Sum(*this, other); }
    constexpr void SubtractInPlace(const CVector3& other) { *this = Difference(*this, other); }
    constexpr void ScaleInPlace(float factor)
    {
        m_x *= factor;
        m_y *= factor;
        m_z *= factor;
    }
    constexpr CVector3 Scaled(float factor) const
    {
        CVector3 result = *this;
        result.ScaleInPlace(factor);
        return result;
    }

    // 0 when any component is not a number.
    float GetLength() const;
    // Divides by the length in place and returns the result. A vector without
    // a usable length (zero, infinite or not a number) is left as it is.
    CVector3 Normalise();
    // The arc tangent of x / y in radians; 0 for the zero vector.
    float GetAtanXY() const;
    // The angle between two vectors in radians, 0 when either has no direction.
    static float AngleBetween(const CVector3& a, const CVector3& b);
    static float AngleBetweenDegrees(const CVector3& a, const CVector3& b);
    // Turns x and y about the z axis; z is unchanged.
    void RotateZ(float degrees);

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

static_assert(std::is_trivially_copyable_v<CVector3>);
