/*
 * Maps a stretch of the day, twelve section lengths long, to an outlined viewport in pixels and
 * lets the pointer drag it. The start comes from SetStart or from a drag, and both end in
 * UpdateViewport, which repaints when the pixels change. A drag reports through the callback; the
 * setters do not, so an owner can set values without being called back.
 */
#include "gui/windows/actions/AreaBirdsEye.h"

#include "gui/windows/actions/TimelineTime.h"

#include <algorithm>

namespace {

const CColourRgba kDim(127, 127, 127, 255);
const CColourRgba kBand(64, 64, 64, 255);

} // namespace

CAreaBirdsEye::CAreaBirdsEye(CArea2* parent) : CArea2(parent, true, 200, 50)
{
    SetName("CAreaBirdsEye");
    SetTextColour(kDim);
}

void CAreaBirdsEye::SetStart(std::int64_t start)
{
    // During a drag the pointer owns the start, so a value the owner sends back from the callback
    // can't pull the outline away.
    if (m_dragging || start == m_start)
        return;
    m_start = start;
    UpdateViewport();
}

void CAreaBirdsEye::SetLength(std::int64_t length)
{
    if (length == m_length)
        return;
    m_length = length;
    UpdateViewport();
}

void CAreaBirdsEye::UpdateViewport()
{
    const std::int64_t w = GetWidth();
    // The products are taken in 64 bits before the division, since a width times milliseconds can
    // exceed 32 bits. A start at a quarter of kDay in a strip 200 wide gives x = 50.
    const CRect viewport(std::int32_t(w * m_start / timeline_time::kDay), 0,
                         std::int32_t(w * kSections * m_length / timeline_time::kDay), GetHeight());
    // Small changes of the start can land on the same pixels and then need no repaint.
    if (viewport == m_viewport)
        return;
    m_viewport = viewport;
    Invalidate();
}

void CAreaBirdsEye::OnPointerDown(const CPoint& point, int, bool& handled)
{
    m_dragging = true;
    m_last = point;
    handled = true;
}

void CAreaBirdsEye::OnPointerMove(const CPoint& point)
{
    const std::int32_t w = GetWidth();
    if (!m_dragging || w <= 0)
        return;
    const std::int64_t dx = point.GetX() - m_last.GetX();
    m_last = point;
    // Moving by a tenth of the width moves the start by a tenth of kDay. The upper limit keeps all
    // twelve sections within the day.
    const std::int64_t start = std::clamp<std::int64_t>(m_start + dx * timeline_time::kDay / w, 0,
                                                        timeline_time::kDay - kSections * m_length);
    if (start == m_start)
        return;
    m_start = start;
    if (m_callback)
        m_callback(m_owner, this);
    UpdateViewport();
}

void CAreaBirdsEye::OnPointerUp(const CPoint&, bool& handled)
{
    if (m_dragging)
        handled = true;
    m_dragging = false;
}

void CAreaBirdsEye::Layout()
{
    UpdateViewport();
}

void CAreaBirdsEye::Draw(CBaseImage& view)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    view.FillRows(GetBackgroundColour(), false);
    const std::int32_t top = h / 3;
    view.FillRect(kBand, CRect(0, top, w, h / 3));
    // At a height of 50 the band is 16 high and starts at 16, and the ticks are int(2.5) = 2 long,
    // drawn inwards from both of its edges.
    const std::int32_t tick = std::int32_t(0.05 * h);
    for (std::int32_t i = 1; i < 24; ++i) {
        const std::int32_t x = w * i / 24;
        view.DrawLine(x, top, x, top + tick, kDim);
        view.DrawLine(x, top + h / 3 - 1, x, top + h / 3 - 1 - tick, kDim);
    }
    const CRect& r = m_viewport;
    if (r.GetWidth() > 0 && r.GetHeight() > 0) {
        const std::int32_t right = r.GetX() + r.GetWidth() - 1;
        const std::int32_t bottom = r.GetY() + r.GetHeight() - 1;
        view.DrawLine(r.GetX(), r.GetY(), right, r.GetY(), GetTextColour());
        view.DrawLine(r.GetX(), bottom, right, bottom, GetTextColour());
        view.DrawLine(r.GetX(), r.GetY(), r.GetX(), bottom, GetTextColour());
        view.DrawLine(right, r.GetY(), right, bottom, GetTextColour());
    }
}
