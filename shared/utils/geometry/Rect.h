#pragma once
#include "utils/geometry/Point.h"

#include <cstdint>
#include <type_traits>

// The rectangle value of the user interface and of the image operations: area
// bounds, layout cells, hit tests and drawing regions. The origin is the
// top-left corner; coordinates grow to the right and downwards, and the right
// edge x + width and the bottom edge y + height are exclusive.
//
// The constructors and Set store their arguments as given; the single-field
// setters keep width and height within 0..4096 and y at or above 0.
class CRect
{
public:
    static constexpr std::int32_t kMaxSide = 4096;

    constexpr CRect() = default;
    constexpr CRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : m_origin(x, y), m_width(width), m_height(height)
    {
    }

    // At (0, 0).
    static constexpr CRect CRectOfSize(std::int32_t width, std::int32_t height)
    {
        return CRect(0, 0, width, height);
    }
    // The rectangle that spans both corners, both included, in any order.
    static CRect FromCorners(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // From the top-left to the bottom-right corner, both included; the
    // corners are taken as given, not reordered.
    static CRect FromPoints(const CPoint& topLeft, const CPoint& bottomRight);

    constexpr void CopyFrom(const CRect& other) { *this = other; }
    constexpr CRect& Assign(const CRect& other) { return *this = other; }
    constexpr void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    {
        *this = CRect(x, y, width, height);
    }

    constexpr std::int32_t GetX() const { return m_origin.GetX(); }
    constexpr std::int32_t GetY() const { return m_origin.GetY(); }
    constexpr std::int32_t GetWidth() const { return m_width; }
    constexpr std::int32_t GetHeight() const { return m_height; }
    constexpr CPoint GetOrigin() const { return m_origin; }

    // One past the last column and one past the last row.
    std::int32_t GetRight() const;
    std::int32_t GetBottom() const;
    // The last column and row themselves.
    CPoint GetTopRight() const;
    CPoint GetBottomRight() const;
    CPoint GetBottomLeft() const;
    // Halves truncated towards zero.
    CPoint GetCentre() const;

    // An empty rectangle contains no point, not even its origin.
    bool Contains(const CPoint& point) const;
    // The other rectangle is normalised first. One that starts exactly at
    // this one's right or bottom edge counts as intersecting.
    bool Intersects(const CRect& other) const;

    constexpr bool Equals(const CRect& other) const
    {
        return m_origin.Equals(other.m_origin) && m_width == other.m_width && m_height == other.m_height;
    }
    constexpr bool Differs(const CRect& other) const { return !Equals(other); }
    constexpr bool operator==(const CRect& other) const { return Equals(other); }

    void SetX(std::int32_t x);
    // Negative values become 0.
    void SetY(std::int32_t y);
    // Clamped to 0..4096.
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    void SetOrigin(const CPoint& origin) { m_origin = origin; }

    void Offset(const CPoint& by);
    CRect Translated(const CPoint& by) const;
    void StepRight();
    void StepDown();

    // n times: an axis longer than 1 moves in by 1 at both ends; an axis of 1
    // or 0 stays as it is.
    void Inset(std::int32_t n);
    // Moves out by n at every side; not clamped.
    void Outset(std::int32_t n);
    // A copy whose width and height are not negative, covering the same columns and rows.
    CRect Normalised() const;
    // Shrinks the rectangle to the ratio height / width, narrower or lower,
    // centred in the old one when centre is set. Nothing with width 0.
    void FitAspect(bool centre, float ratio);

private:
    CPoint m_origin;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

static_assert(std::is_trivially_copyable_v<CRect>);
