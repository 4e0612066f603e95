/*
 * Turns zoom, paging, dragging, the wheel and the play head into one visible stretch of the day,
 * held as a start and a section length. Each change of that stretch runs Clamp and then
 * UpdateSections, in that order, so the sections and the owner's callback get a start that lies
 * inside the day. Pointer positions become times through TimeAtX, which the right press and the
 * wheel share. The drawing and the action bars are left to the twelve sections.
 */
#include "gui/windows/actions/AreaTimeline.h"

#include "gui/windows/actions/AreaTimeSection.h"
#include "gui/windows/actions/TimelineTime.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/timecode/PrxTimecodeManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The section lengths, shortest first.
constexpr std::int64_t kLengths[] = {10, 1000, 5000, 10000, 60000, 300000, 600000, 1800000, 3600000};

} // namespace

CAreaTimeline::CAreaTimeline(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 100), m_hub(hub), m_timecode(hub ? hub->GetTimecodeManager() : nullptr)
{
    SetName("CAreaTimeline");
    SetFontSize(10);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i] = new CAreaTimeSection(this, hub);
        AddChild(m_sections[i]);
    }
    // Must follow the loop, since it calls through every entry of m_sections.
    UpdateSections();
}

void CAreaTimeline::SetActionlist(CPrxActionlist* list)
{
    for (CAreaTimeSection* section : m_sections)
        section->SetActionlist(list);
}

void CAreaTimeline::SetStart(std::int64_t start)
{
    if (start == m_start)
        return;
    m_start = start;
    Clamp(true);
    UpdateSections();
}

void CAreaTimeline::ZoomIn()
{
    // 1 s steps straight to 10 ms.
    std::int64_t next = kLengths[0];
    // Stops at index 2, so 60000 becomes 10000, while anything below 5000 falls through to the 10
    // ms set above.
    for (std::size_t i = std::size(kLengths) - 1; i > 1; --i)
        if (m_length >= kLengths[i]) {
            next = kLengths[i - 1];
            break;
        }
    m_length = next;
    Clamp(true);
    UpdateSections();
}

void CAreaTimeline::ZoomOut()
{
    std::int64_t next = kLengths[std::size(kLengths) - 1];
    for (std::size_t i = 0; i + 1 < std::size(kLengths); ++i)
        if (m_length <= kLengths[i]) {
            next = kLengths[i + 1];
            break;
        }
    m_length = next;
    Clamp(true);
    UpdateSections();
}

// The snap rounds down, so from a dragged start of 119400 with 1 min sections a page forward lands
// on 120000 and a page back on 0.
void CAreaTimeline::PageForward()
{
    m_start += m_length;
    Clamp(true);
    UpdateSections();
}

void CAreaTimeline::PageBack()
{
    m_start -= m_length;
    Clamp(true);
    UpdateSections();
}

bool CAreaTimeline::CanZoomIn() const
{
    return m_length > kLengths[0];
}

bool CAreaTimeline::CanZoomOut() const
{
    return m_length < kLengths[std::size(kLengths) - 1];
}

bool CAreaTimeline::CanPageForward() const
{
    return m_start < timeline_time::kDay - kSections * m_length;
}

// The snap only lowers the start and never below 0, so it cannot undo the range set before it.
// With a length of 60000, a start of 125500 becomes 125000, then 120000; a length of 10 leaves it
// alone.
void CAreaTimeline::Clamp(bool snap)
{
    const std::int64_t latest = timeline_time::kDay - kSections * m_length;
    m_start = std::clamp<std::int64_t>(m_start, 0, latest);
    if (!snap)
        return;
    if (m_length % 1000 == 0) {
        m_start -= m_start % 1000;
        if (m_length % 60000 == 0) {
            m_start -= m_start % 60000;
            if (m_length % 3600000 == 0)
                m_start -= m_start % 3600000;
        }
    }
}

void CAreaTimeline::UpdateSections()
{
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i]->SetRange(m_start + std::int64_t(i) * m_length, m_length);
    }
    // Called last, and even when the range came out the same, so the owner reads the start and
    // length the sections now have.
    if (m_callback)
        m_callback(m_owner, this);
}

void CAreaTimeline::SetCursor(const CTimecode& timecode, bool track)
{
    const std::int64_t cursor = timecode.ToTime().GetTotalMilliseconds();
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    // With 1 min sections from 0, a head at 660001 moves the start to 660000; a head at exactly
    // 660000 moves nothing.
    if (track && m_cursor > m_start + (kSections - 1) * m_length) {
        m_start += (kSections - 1) * m_length;
        Clamp(true);
        UpdateSections();
    }
    for (CAreaTimeSection* section : m_sections)
        section->SetCursor(m_cursor);
}

std::int64_t CAreaTimeline::TimeAtX(std::int32_t x) const
{
    const std::int32_t w = GetWidth();
    if (w <= 0)
        return m_start;
    // The multiplication comes first to keep the precision, and in 64 bits because hour-long
    // sections would overflow 32. At width 1200 with 1 min sections, x 150 is 90000 ms after the
    // start.
    return m_start + std::int64_t(x) * m_length * kSections / w;
}

CTimecode CAreaTimeline::TimecodeAtX(std::int32_t x) const
{
    // The timecode manager keeps a picked timecode as the time its frame
    // starts at (rounded to hundredths) read back into frames, which puts
    // every third frame one back: picked the same way here, a press where
    // the cursor stands asks for nothing.
    const CTimecode picked(timeline_time::ToTime(std::clamp<std::int64_t>(TimeAtX(x), 0, timeline_time::kDay - 1)));
    return CTimecode(picked.ToTime());
}

void CAreaTimeline::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    handled = true;
    if (button == 3) {
        if (m_timecode) {
            const CTimecode at = TimecodeAtX(point.GetX());
            if (at.Differs(m_timecode->GetTimecode()))
                m_timecode->SetTime(at);
        }
        return;
    }
    m_dragging = true;
    m_last = point;
}

void CAreaTimeline::OnPointerMove(const CPoint& point)
{
    const std::int32_t w = GetWidth();
    if (!m_dragging || w <= 0)
        return;
    const std::int64_t dx = point.GetX() - m_last.GetX();
    m_last = point;
    m_start -= dx * m_length * kSections / w;
    // No snap here: at 600 ms a pixel it would pull a small step forward back to the same minute
    // and stretch a small step back to a whole one.
    Clamp(false);
    UpdateSections();
}

void CAreaTimeline::OnPointerUp(const CPoint&, bool& handled)
{
    if (m_dragging)
        handled = true;
    m_dragging = false;
}

void CAreaTimeline::OnWheel(const CPoint& point, int amount, bool& handled)
{
    handled = true;
    // Read before zooming, which changes both start and length. At width 1200 and x 600, a zoom
    // from 60000 to 10000 keeps 360000 under the pointer by moving the start from 0 to 300000,
    // apart from what the final clamp and snap shift.
    const std::int64_t at = TimeAtX(point.GetX());
    for (int i = 0; i < amount; ++i)
        ZoomIn();
    for (int i = 0; i > amount; --i)
        ZoomOut();
    const std::int32_t w = GetWidth();
    m_start = at - (w > 0 ? std::int64_t(point.GetX()) * m_length * kSections / w : 0);
    Clamp(true);
    UpdateSections();
}

void CAreaTimeline::Layout()
{
    const std::int32_t each = GetWidth() / kSections;
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_sections[i]->SetRect(CRect(std::int32_t(i) * each, 0, each, GetHeight()));
}
