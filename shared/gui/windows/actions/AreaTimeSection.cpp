/*
 * Shows one time range of an actionlist, with a child bar for each action found in it, ticks along
 * both edges and a cursor line. Changes of the range, the list or a trigger value lead to
 * RefreshBars, which asks the list again and reuses the bars it has. The section observes the list
 * and its actions, and each bar observes the action it shows. The cursor affects painting alone.
 */
#include "gui/windows/actions/AreaTimeSection.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/actions/AreaTimeAction.h"
#include "gui/windows/actions/TimelineTime.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"

namespace {

const CColourRgba kDim(127, 127, 127, 255);
const CColourRgba kGround(64, 64, 64, 255);

} // namespace

CAreaTimeSection::CAreaTimeSection(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, true, 100, 100), m_hub(hub), m_selection(hub ? hub->GetSelectionAction() : nullptr)
{
    SetName("CAreaTimeSection");
    SetFontSize(10);
    SetBackgroundColour(kGround);
    SetTextColour(kDim);
}

CAreaTimeSection::~CAreaTimeSection()
{
    // Cleared here as well because SetActionlist returns early when no list is set. With a list
    // set, that call also removes the bars.
    m_actions.Clear(this);
    SetActionlist(nullptr);
}

void CAreaTimeSection::UpdateInside()
{
    // The end is excluded: a range from 60000 of length 60000 holds 60000 to 119999, so a cursor
    // on the border of two adjoining sections shows in the later one.
    m_cursorInside = m_cursor >= m_start && m_cursor < m_start + m_length;
}

void CAreaTimeSection::SetRange(std::int64_t start, std::int64_t length)
{
    if (start == m_start && length == m_length)
        return;
    m_start = start;
    m_length = length;
    UpdateInside();
    Invalidate();
    // Comes after the new range is stored, because the list is queried with it.
    RefreshBars();
}

void CAreaTimeSection::SetCursor(std::int64_t cursor)
{
    if (cursor == m_cursor)
        return;
    const bool was = m_cursorInside;
    m_cursor = cursor;
    UpdateInside();
    // Leaving the range needs a repaint too, to remove the old line; movement wholly outside needs
    // none.
    if (was || m_cursorInside)
        Invalidate();
}

void CAreaTimeSection::SetActionlist(CPrxActionlist* list)
{
    if (list == m_list)
        return;
    if (m_list)
        Unobserve(m_list);
    // The old list's actions are let go before the new list fills the same set.
    m_actions.Clear(this);
    m_list = list;
    if (m_list) {
        Observe(m_list);
        m_list->ObserveActions(this, &m_actions);
    }
    RefreshBars();
}

void CAreaTimeSection::RefreshBars()
{
    std::vector<CPrxAction*> actions;
    if (m_list)
        m_list->GetActionsInTime(actions, timeline_time::ToTime(m_start), timeline_time::ToTime(m_start + m_length));
    // Actions beyond kMaxBars get no bar. Without a list the result is empty and all bars go.
    const std::size_t wanted = std::min(actions.size(), kMaxBars);
    const std::size_t had = m_bars.size();
    while (m_bars.size() > wanted) {
        CAreaTimeAction* bar = m_bars.front();
        m_bars.erase(m_bars.begin());
        DeleteChild(bar);
    }
    while (m_bars.size() < wanted) {
        auto* bar = new CAreaTimeAction(this, m_hub);
        AddChild(bar);
        m_bars.push_back(bar);
    }
    // Each bar is given its action anew, so it doesn't matter which bars were removed above.
    for (std::size_t k = 0; k < m_bars.size(); ++k)
        m_bars[k]->SetAction(actions[k]);
    // A bar's place depends on its index and the section's size, so an unchanged count needs no
    // layout.
    if (had != m_bars.size())
        Layout();
}

void CAreaTimeSection::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_list && subject == m_list) {
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_list);
            m_actions.Clear(this);
            m_list = nullptr;
            RefreshBars();
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // The list's members may have changed, so its actions are observed again before the
            // bars are rebuilt.
            m_list->ObserveActions(this, &m_actions);
            RefreshBars();
        }
        return;
    }
    // On a release the action just leaves the observed set; the bar showing it drops its own
    // pointer in its OnNotify.
    if (m_actions.Contains(subject)) {
        // A trigger value moves the action in or out of the section.
        if (notification == NOTIFY_RELEASE)
            m_actions.Remove(this, subject);
        else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_VALUE)
            RefreshBars();
    }
}

void CAreaTimeSection::OnPointerDown(const CPoint&, int button, bool&)
{
    // Left unhandled: the timeline under it starts a drag.
    if (button == 1 && m_selection)
        m_selection->ClearAll();
}

void CAreaTimeSection::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // A height of 200 gives bars 130 / 8 = 16 high, starting at y = 40 and then every 17 pixels:
    // 40, 57, 74.
    const std::int32_t d = std::int32_t(0.65 * h) / 8;
    for (std::size_t k = 0; k < m_bars.size(); ++k)
        m_bars[k]->SetRect(CRect(2, std::int32_t(0.2 * h) + std::int32_t(k) * (d + 1), std::max(w - 4, 0), d));
}

std::int32_t CAreaTimeSection::TickCount() const
{
    if (m_length >= 60000)
        return 12;
    // Must be tested before the next case, which would also take a length of 10 and give it ten
    // ticks.
    if (m_length == 10)
        return 1;
    if (m_length <= 1000)
        return 10;
    return 6;
}

std::int32_t CAreaTimeSection::TickHeight(std::int32_t tick) const
{
    const std::int32_t m = TickCount();
    // The rounder the time, the longer the tick: whole hours get 0.16 of the height, minutes 0.11,
    // seconds 0.08 and the rest 0.05. From 0 with length 60000 and height 100, tick 0 is 16 long
    // and tick 1, at 5000, is 8.
    const std::int64_t at = m_start + m_length * tick / m;
    const double h = GetHeight();
    double share = 0.16;
    if (at % 1000 != 0)
        share = 0.05;
    else if (at % 60000 != 0)
        share = 0.08;
    else if (at % 3600000 != 0)
        share = 0.11;
    return std::int32_t(h * share);
}

void CAreaTimeSection::Draw(CBaseImage& view)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    view.FillRows(kGround, false);
    DrawText(view, timeline_time::ToTime(m_start).ToStorageText(), kDim, CPoint(2, 6), 0, 2);
    const std::int32_t m = TickCount();
    for (std::int32_t i = 0; i < m; ++i) {
        const std::int32_t x = i * w / m;
        const std::int32_t tick = TickHeight(i);
        view.DrawLine(x, 12, x, 12 + tick, kDim);
        view.DrawLine(x, h - 1, x, h - 1 - tick, kDim);
    }
    if (m_cursorInside && m_length > 0) {
        // The cursor's share of the range becomes its share of the width: 90000 in a range from
        // 60000 of length 60000 stands at x = 60 of 120.
        const std::int32_t x = std::int32_t(std::int64_t(w) * (m_cursor - m_start) / m_length);
        view.DrawLine(x, 0, x, h - 1, CColourRgba(255, 0, 0, 255));
    }
}
