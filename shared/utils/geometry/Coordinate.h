#pragma once
#include <string>
#include <type_traits>

// A normalised two-dimensional position (pan and tilt, axis controls, fanning).
// Construction and the setters keep each component within -1..1; the in-place
// arithmetic does not, so that several steps can be summed before Clamp.
class CCoordinate
{
public:
    constexpr CCoordinate() = default;
    CCoordinate(float x, float y) : m_x(ClampComponent(x)), m_y(ClampComponent(y)) {}
    static CCoordinate CCoordinateXY(float x, float y) { return CCoordinate(x, y); }

    constexpr void CopyFrom(const CCoordinate& other) { *this = other; }
    constexpr CCoordinate& Assign(const CCoordinate& other) { return *this = other; }

    constexpr float GetX() const { return m_x; }
    constexpr float GetY() const { return m_y; }
    void SetX(float x) { m_x = ClampComponent(x); }
    void SetY(float y) { m_y = ClampComponent(y); }

    // a + b, each component clamped to -1..1.
    static CCoordinate Sum(const CCoordinate& a, const CCoordinate& b);
    void AddInPlace(const CCoordinate& other);
    void SubtractInPlace(const CCoordinate& other);
    void ScaleInPlace(float factor);
    void Clamp();

    constexpr bool Equals(const CCoordinate& other) const { return m_x == other.m_x && m_y == other.m_y; }
    constexpr bool Differs(const CCoordinate& other) const { return !Equals(other); }
    constexpr bool operator==(const CCoordinate& other) const { return Equals(other); }

    // "%0.04f %0.04f" of x and y: the stored and displayed form.
    std::string ToText() const;

    // -1..1; not-a-number becomes 0 so that it never reaches a fixture's channels.
    static float ClampComponent(float value);

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};

static_assert(std::is_trivially_copyable_v<CCoordinate>);
