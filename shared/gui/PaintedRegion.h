#pragma once
#include "utils/geometry/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What one frame painted, as a few rectangles of the screen image: the parts
// that have to reach the window. A rectangle costs its pixels and kRowCost
// for each of its rows, since the upload into the texture and the window's
// copy both start anew at every row: a level bar a few pixels wide costs
// far more in rows than in pixels. A rectangle that lies in, or lies near,
// one already held joins it when their common bounding rectangle costs no
// more than the two apart (the bars of neighbouring tiles a few pixels
// apart travel as one); others are kept apart, so that two lamps in
// opposite corners do not make the whole screen travel. At most
// kMaxRectangles are held: one more joins the rectangle it grows least.
// Whenever the rectangles cost more together than their common bounding
// rectangle, that rectangle alone is kept.
//
// User-interface thread only.
class CPaintedRegion
{
public:
    static constexpr std::size_t kMaxRectangles = 16;
    // What starting a row costs, in pixels copied.
    static constexpr std::int32_t kRowCost = 8;

    // An empty rectangle (no width or no height) is ignored.
    void Add(const CRect& rect);
    void Clear() { m_rects.clear(); }
    bool IsEmpty() const { return m_rects.empty(); }
    // Non-empty, in no particular order.
    const std::vector<CRect>& GetRectangles() const { return m_rects; }
    // The smallest rectangle holding them all; (0, 0, 0, 0) when empty.
    CRect GetBounds() const;
    // The pixels the rectangles hold, counted once per rectangle.
    std::int64_t GetPixelCount() const;
    // Their pixels and kRowCost for each of their rows.
    std::int64_t GetCost() const;

private:
    // Joins the rectangle at the index with every other it should join,
    // over and over until none is left to join.
    void JoinAround(std::size_t index);

    std::vector<CRect> m_rects;
};
