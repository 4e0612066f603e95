#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// The integer point of the user interface: rectangle corners, sizes, mouse and
// touch positions, image pixels.
class CPoint
{
public:
    constexpr CPoint() = default;
    constexpr CPoint(std::int32_t x, std::int32_t y) : m_x(x), m_y(y) {}
    static constexpr CPoint CPointXY(std::int32_t x, std::int32_t y) { return CPoint(x, y); }

    constexpr void CopyFrom(const CPoint& other) { *this = other; }
    constexpr CPoint& Assign(const CPoint& other) { return *this = other; }

    constexpr std::int32_t GetX() const { return m_x; }
    constexpr std::int32_t GetY() const { return m_y; }

    static constexpr CPoint Sum(const CPoint& a, const CPoint& b) { return CPoint(a.m_x + b.m_x, a.m_y + b.m_y); }
    static constexpr CPoint Difference(const CPoint& a, const CPoint& b)
    {
        return CPoint(a.m_x - b.m_x, a.m_y - b.m_y);
    }
    constexpr void AddInPlace(const CPoint& other)
    {
        m_x += other.m_x;
        m_y += other.m_y;
    }
    constexpr void SubtractInPlace(const CPoint& other)
    {
        m_x -= other.m_x;
        m_y -= other.m_y;
    }

    constexpr bool Equals(const CPoint& other) const { return m_x == other.m_x && m_y == other.m_y; }
    constexpr bool Differs(const CPoint& other) const { return !Equals(other); }
    constexpr bool operator==(const CPoint& other) const { return Equals(other); }

    // The larger of the distances along x and along y; the main loop compares
    // it with its drag thresholds.
    static std::int64_t ChebyshevDistance(const CPoint& a, const CPoint& b);

    // "x:y", both printed as unsigned decimal numbers.
    std::string ToText() const;

private:
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

static_assert(std::is_trivially_copyable_v<CPoint>);
