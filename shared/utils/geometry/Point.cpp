#include "utils/geometry/Point.h"

#include <algorithm>
#include <cstdio>

std::int64_t CPoint::ChebyshevDistance(const CPoint& a, const CPoint& b)
{
    // Widened so that points at opposite ends of the range cannot overflow.
    const std::int64_t dx = static_cast<std::int64_t>(a.m_x) - b.m_x;
    const std::int64_t dy = static_cast<std::int64_t>(a.m_y) - b.m_y;
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

std::string CPoint::ToText() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u:%u", static_cast<unsigned>(m_x), static_cast<unsigned>(m_y));
    return buffer;
}
