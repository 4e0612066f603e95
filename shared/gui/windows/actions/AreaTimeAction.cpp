/*
 * Draws one action as a bar whose colour and marker are worked out afresh at each paint from the
 * action, the selection and the section. Notifications from the observed action or selection
 * therefore just invalidate the area. The action is observed for as long as it is set, the
 * selection while the bar is visible.
 */
#include "gui/windows/actions/AreaTimeAction.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/actions/AreaTimeSection.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxSelectionAction.h"

#include <algorithm>

CAreaTimeAction::CAreaTimeAction(CAreaTimeSection* section, CProxyStagorin* hub)
    : CArea2(section, true, 10, 10), m_section(section), m_selection(hub ? hub->GetSelectionAction() : nullptr)
{
    SetName("CAreaTimeAction");
    SetFontSize(10);
    SetBackgroundColour(section->GetBackgroundColour());
    SetTextColour(section->GetTextColour());
}

CAreaTimeAction::~CAreaTimeAction()
{
    // Ends the observation of the action; the selection has its own flag and is released
    // separately.
    SetAction(nullptr);
    if (m_observing && m_selection)
        Unobserve(m_selection);
}

void CAreaTimeAction::SetAction(CPrxAction* action)
{
    if (action == m_action)
        return;
    if (m_action)
        Unobserve(m_action);
    m_action = action;
    if (m_action)
        Observe(m_action);
    Invalidate();
}

void CAreaTimeAction::OnVisibilityChanged()
{
    if (!m_selection)
        return;
    // The flag pairs each Observe with one Unobserve, even if the same visibility is reported
    // twice.
    if (IsVisible() && !m_observing) {
        Observe(m_selection);
        m_observing = true;
    } else if (!IsVisible() && m_observing) {
        Unobserve(m_selection);
        m_observing = false;
    }
}

CColourRgba CAreaTimeAction::BarColour() const
{
    // Running is tested first, so an action both running and selected is red.
    if (m_action && m_action->GetActive())
        return CColourRgba(255, 0, 0, 255);
    if (m_action && m_selection && m_selection->Contains(m_action))
        return CColourRgba(0, 0, 255, 255);
    return CColourRgba(0, 0, 0, 255);
}

std::int32_t CAreaTimeAction::MarkerX() const
{
    if (!m_action || m_section->GetLength() <= 0)
        return 0;
    const std::int64_t at = m_action->GetTriggerValue().GetTime().GetTotalMilliseconds();
    // With a width of 96 and a section from 60000 of length 60000, an action at 75000 gives 96 *
    // 15000 / 60000 = 24. A time outside the section gives an x outside the bar, which Draw clips
    // pixel by pixel.
    return std::int32_t(std::int64_t(GetWidth()) * (at - m_section->GetStart()) / m_section->GetLength());
}

void CAreaTimeAction::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_action && subject == m_action) {
        if (notification == NOTIFY_RELEASE) {
            // The pointer must be dropped here, since painting and the destructor would otherwise
            // still use the released action.
            Unobserve(m_action);
            m_action = nullptr;
        }
        Invalidate();
    } else if (subject == m_selection && (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)) {
        Invalidate();
    }
}

void CAreaTimeAction::OnPointerDown(const CPoint&, int, bool& handled)
{
    if (m_action && m_selection)
        m_selection->Set(m_action);
    handled = true;
}

void CAreaTimeAction::Draw(CBaseImage& view)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    view.FillRows(m_section->GetBackgroundColour(), false);
    if (w <= 0 || h <= 3)
        return;
    const CColourRgba colour = BarColour();
    view.FillRect(colour, CRect(0, 3, w, h - 3));
    const std::int32_t x = MarkerX();
    // Rows 0, 1 and 2 are 1, 3 and 5 pixels wide: a triangle with its tip on top, standing on the
    // bar that starts at y = 3.
    for (std::int32_t row = 0; row < 3; ++row)
        for (std::int32_t dx = -row; dx <= row; ++dx)
            if (x + dx >= 0 && x + dx < w)
                view.SetPixelXY(std::uint32_t(x + dx), std::uint32_t(row), colour);
    if (m_action)
        DrawText(view, m_action->GetLabel(), CColourRgba(127, 127, 127, 255), CPoint(w / 2, (h + 3) / 2 + 3), 2, 2);
}
