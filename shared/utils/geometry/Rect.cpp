/*
 * Implements rectangle construction, edges, hit tests, movement and resizing on an origin and two
 * sides. Sums of coordinates are formed in 64 bits; results that go back into a rectangle or point
 * are wrapped to 32 bits, while the hit tests compare the wide values directly. Sides may be zero
 * or negative after construction from raw values, so methods that depend on a positive size test
 * for it or normalise first.
 */
#include "utils/geometry/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Sums of 32-bit coordinates are formed in 64 bits and wrapped back, so that
// extreme rectangles give a defined (if meaningless) result instead of an
// overflow.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t ClampSide(std::int32_t side)
{
    return std::clamp(side, 0, CRect::kMaxSide);
}

// A float side truncated and brought into 0..4096; not-a-number counts as 0.
std::int32_t ClampSide(float side)
{
    // Written as a negated comparison so that not-a-number, which fails every ordering test, also
    // lands here.
    if (!(side > 0.0f))
        return 0;
    // Tested before the cast, because converting a float beyond the integer range is undefined.
    if (side >= static_cast<float>(CRect::kMaxSide))
        return CRect::kMaxSide;
    return static_cast<std::int32_t>(side);
}

} // namespace

CRect CRect::FromCorners(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    // The added 1 counts both end columns: corners at x 5 and 2 give left 2 and width 4, columns 2
    // to 5.
    const std::int64_t width = std::int64_t(std::max(x1, x2)) - left + 1;
    const std::int64_t height = std::int64_t(std::max(y1, y2)) - top + 1;
    return CRect(Wrap(left), Wrap(top), Wrap(width), Wrap(height));
}

CRect CRect::FromPoints(const CPoint& topLeft, const CPoint& bottomRight)
{
    // Reversed corners give a side of zero or less: from x 10 to x 6 the width is -3.
    return CRect(topLeft.GetX(), topLeft.GetY(),
                 Wrap(std::int64_t(bottomRight.GetX()) - topLeft.GetX() + 1),
                 Wrap(std::int64_t(bottomRight.GetY()) - topLeft.GetY() + 1));
}

std::int32_t CRect::GetRight() const
{
    return Wrap(std::int64_t(GetX()) + m_width);
}

std::int32_t CRect::GetBottom() const
{
    return Wrap(std::int64_t(GetY()) + m_height);
}

CPoint CRect::GetTopRight() const
{
    return CPoint(Wrap(std::int64_t(GetX()) + m_width - 1), GetY());
}

CPoint CRect::GetBottomRight() const
{
    return CPoint(Wrap(std::int64_t(GetX()) + m_width - 1), Wrap(std::int64_t(GetY()) + m_height - 1));
}

CPoint CRect::GetBottomLeft() const
{
    return CPoint(GetX(), Wrap(std::int64_t(GetY()) + m_height - 1));
}

CPoint CRect::GetCentre() const
{
    return CPoint(Wrap(std::int64_t(GetX()) + m_width / 2), Wrap(std::int64_t(GetY()) + m_height / 2));
}

bool CRect::Contains(const CPoint& point) const
{
    if (m_width <= 0 || m_height <= 0)
        return false;
    // The edges stay in 64 bits here; a wrapped right edge would turn negative near the top of the
    // range and reject points inside.
    const std::int64_t px = point.GetX();
    const std::int64_t py = point.GetY();
    return px >= GetX() && px < std::int64_t(GetX()) + m_width && py >= GetY() &&
           py < std::int64_t(GetY()) + m_height;
}

bool CRect::Intersects(const CRect& other) const
{
    const CRect o = other.Normalised();
    const std::int64_t x = GetX();
    const std::int64_t y = GetY();
    // The edge tests are not symmetric. For x 0 and width 10, another rectangle starting at 10
    // intersects, while one covering -10 to -1 does not. This rectangle's own sides are used as
    // they stand, without normalising.
    return o.GetX() <= x + m_width && o.GetY() <= y + m_height &&
           std::int64_t(o.GetX()) + o.m_width - 1 >= x && std::int64_t(o.GetY()) + o.m_height - 1 >= y;
}

void CRect::SetX(std::int32_t x)
{
    m_origin = CPoint(x, GetY());
}

void CRect::SetY(std::int32_t y)
{
    m_origin = CPoint(GetX(), std::max(y, 0));
}

void CRect::SetWidth(std::int32_t width)
{
    m_width = ClampSide(width);
}

void CRect::SetHeight(std::int32_t height)
{
    m_height = ClampSide(height);
}

void CRect::Offset(const CPoint& by)
{
    m_origin = CPoint(Wrap(std::int64_t(GetX()) + by.GetX()), Wrap(std::int64_t(GetY()) + by.GetY()));
}

CRect CRect::Translated(const CPoint& by) const
{
    CRect moved = *this;
    moved.Offset(by);
    return moved;
}

void CRect::StepRight()
{
    // Moves by one full width, so the new position starts where the old one ended: x 10 with width
    // 20 goes to 30.
    m_origin = CPoint(GetRight(), GetY());
}

void CRect::StepDown()
{
    m_origin = CPoint(GetX(), GetBottom());
}

void CRect::Inset(std::int32_t n)
{
    std::int64_t x = GetX();
    std::int64_t y = GetY();
    for (std::int32_t i = 0; i < n; ++i) {
        // Each axis stops by itself, an odd side at 1 and an even one at 0. A 5 by 2 rectangle
        // inset by 3 becomes 3 by 0, then 1 by 0, and stops with x moved by 2 and y by 1.
        if (m_width <= 1 && m_height <= 1)
            break; // neither axis can shrink any further
        if (m_width > 1) {
            ++x;
            m_width -= 2;
        }
        if (m_height > 1) {
            ++y;
            m_height -= 2;
        }
    }
    m_origin = CPoint(Wrap(x), Wrap(y));
}

void CRect::Outset(std::int32_t n)
{
    // A negative n moves the sides inwards instead, and without the stop that Inset has a side can
    // fall below zero.
    m_origin = CPoint(Wrap(std::int64_t(GetX()) - n), Wrap(std::int64_t(GetY()) - n));
    m_width = Wrap(std::int64_t(m_width) + 2 * std::int64_t(n));
    m_height = Wrap(std::int64_t(m_height) + 2 * std::int64_t(n));
}

CRect CRect::Normalised() const
{
    std::int64_t x = GetX();
    std::int64_t y = GetY();
    std::int64_t width = m_width;
    std::int64_t height = m_height;
    if (width < 1)
        x += width - 1;
    if (height < 1)
        y += height - 1;
    return CRect(Wrap(x), Wrap(y), Wrap(std::llabs(width)), Wrap(std::llabs(height)));
}

void CRect::FitAspect(bool centre, float ratio)
{
    // The ratio below divides by the width.
    if (m_width == 0)
        return;
    // In double and rounded: a float ratio of the sides taken back through
    // the other side loses a pixel (1024 / 1992 * 1992 gives 1023.99...).
    const double r = static_cast<double>(m_height) / static_cast<double>(m_width);
    const double wanted = static_cast<double>(ratio);
    // A larger ratio means a taller shape, so the width shrinks: 200 by 100 at ratio 1 becomes 100
    // by 100, and centring moves x by 50. An equal or not-a-number ratio takes neither branch and
    // changes nothing.
    if (wanted > r) {
        const std::int32_t width = ClampSide(static_cast<float>(std::round(r / wanted * m_width)));
        // The shift needs the old width, so the origin moves before the new width is stored. An
        // odd leftover pixel stays on the right.
        if (centre)
            m_origin = CPoint(Wrap(std::int64_t(GetX()) + (std::int64_t(m_width) - width) / 2), GetY());
        m_width = width;
    } else if (wanted < r) {
        // The mirrored case: 100 by 200 at ratio 1 has r = 2, giving height 100. The new side also
        // passes through the 0 to 4096 clamp.
        const std::int32_t height = ClampSide(static_cast<float>(std::round(wanted / r * m_height)));
        if (centre)
            m_origin = CPoint(GetX(), Wrap(std::int64_t(GetY()) + (std::int64_t(m_height) - height) / 2));
        m_height = height;
    }
}
