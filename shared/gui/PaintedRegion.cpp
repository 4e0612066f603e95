/*
 * Collects the rectangles painted in a frame and merges them where that makes the copying cheaper.
 * Add drops a rectangle already covered, joins it to a held one, appends it or, when the list is
 * full, grows the held one whose cost rises least. After a rectangle has grown, JoinAround looks
 * for others now worth joining to it. Those kept apart may still overlap, as a wide and a tall one
 * that cross do.
 */
#include "gui/PaintedRegion.h"

#include <algorithm>
#include <limits>

namespace {

std::int64_t Area(const CRect& rect)
{
    return std::int64_t(rect.GetWidth()) * rect.GetHeight();
}

CRect Bounds(const CRect& a, const CRect& b)
{
    // Far edges are added in 64 bits, since position plus size could overflow 32 bits.
    const std::int64_t left = std::min(a.GetX(), b.GetX());
    const std::int64_t top = std::min(a.GetY(), b.GetY());
    const std::int64_t right = std::max(std::int64_t(a.GetX()) + a.GetWidth(), std::int64_t(b.GetX()) + b.GetWidth());
    const std::int64_t bottom =
        std::max(std::int64_t(a.GetY()) + a.GetHeight(), std::int64_t(b.GetY()) + b.GetHeight());
    return CRect(std::int32_t(left), std::int32_t(top), std::int32_t(right - left), std::int32_t(bottom - top));
}

bool Holds(const CRect& outer, const CRect& inner)
{
    return inner.GetX() >= outer.GetX() && inner.GetY() >= outer.GetY() &&
           std::int64_t(inner.GetX()) + inner.GetWidth() <= std::int64_t(outer.GetX()) + outer.GetWidth() &&
           std::int64_t(inner.GetY()) + inner.GetHeight() <= std::int64_t(outer.GetY()) + outer.GetHeight();
}

// What bringing a rectangle to the window costs, in pixels: its pixels and
// a start for each of its rows (the upload and the window's copy each take
// a row at a time).
std::int64_t Cost(const CRect& rect)
{
    return Area(rect) + std::int64_t(CPaintedRegion::kRowCost) * rect.GetHeight();
}

// Joining costs no more than keeping the two apart.
bool ShouldJoin(const CRect& a, const CRect& b)
{
    // Two bars 4 wide and 100 high cost 400 + 800 = 1200 each. With a gap of 8 pixels their bounds
    // are 16 wide and cost 1600 + 800 = 2400, so they just join; with a gap of 9 they stay apart.
    return Cost(Bounds(a, b)) <= Cost(a) + Cost(b);
}

} // namespace

void CPaintedRegion::Add(const CRect& rect)
{
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
        return;
    // A child is painted just after the area that holds it, and what lies in
    // a rectangle held changes nothing.
    for (auto held = m_rects.rbegin(); held != m_rects.rend(); ++held)
        if (Holds(*held, rect))
            return;
    // The first rectangle worth joining is taken, not the best one; JoinAround then picks up any
    // others that the larger rectangle now reaches.
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        if (ShouldJoin(m_rects[i], rect)) {
            m_rects[i] = Bounds(m_rects[i], rect);
            JoinAround(i);
            return;
        }
    }
    if (m_rects.size() < kMaxRectangles) {
        m_rects.push_back(rect);
    } else {
        std::size_t best = 0;
        std::int64_t bestGrowth = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < m_rects.size(); ++i) {
            // Compares the added cost, not the resulting one, so a large rectangle close by can
            // win over a small one far away. On a tie the earlier one stays.
            const std::int64_t growth = Cost(Bounds(m_rects[i], rect)) - Cost(m_rects[i]);
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best = i;
            }
        }
        m_rects[best] = Bounds(m_rects[best], rect);
        JoinAround(best);
    }
    // The joins above compare two rectangles at a time, so several that are cheaper apart in pairs
    // can still cost more in total than one rectangle around them all.
    if (m_rects.size() > 1 && GetCost() > Cost(GetBounds())) {
        const CRect all = GetBounds();
        m_rects.assign(1, all);
    }
}

void CPaintedRegion::JoinAround(std::size_t index)
{
    bool joined = true;
    // Each join enlarges the rectangle, so ones passed over before may now qualify and the search
    // starts again from the front. It ends because every join removes one rectangle.
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < m_rects.size(); ++i) {
            if (i == index || !ShouldJoin(m_rects[i], m_rects[index]))
                continue;
            m_rects[index] = Bounds(m_rects[index], m_rects[i]);
            m_rects[i] = m_rects.back();
            // The last rectangle has just filled slot i. If that was the growing one, the index
            // follows it: with four held, index 3 and i = 1, it now sits at 1.
            if (index == m_rects.size() - 1)
                index = i;
            m_rects.pop_back();
            joined = true;
            break;
        }
    }
}

CRect CPaintedRegion::GetBounds() const
{
    if (m_rects.empty())
        return CRect(0, 0, 0, 0);
    // Starts from a held rectangle, because starting from (0, 0, 0, 0) would stretch the result to
    // the origin.
    CRect all = m_rects.front();
    for (const CRect& rect : m_rects)
        all = Bounds(all, rect);
    return all;
}

std::int64_t CPaintedRegion::GetCost() const
{
    std::int64_t cost = 0;
    for (const CRect& rect : m_rects)
        cost += Cost(rect);
    return cost;
}

std::int64_t CPaintedRegion::GetPixelCount() const
{
    std::int64_t pixels = 0;
    for (const CRect& rect : m_rects)
        pixels += Area(rect);
    return pixels;
}
