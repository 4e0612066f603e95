/*
 * Keeps a two-column grid in step with the cuelist of the first selected playback and remembers
 * one chosen row. A selection notification runs through FollowSelection to SetCuelist, while row
 * presses go to ChooseRow; both end in Refresh, which updates the grid and calls the owner back.
 * The object observes nothing itself: the dialog is registered as the observer and has to pass its
 * notifications to OnNotify. A dialog that wants the grid calls MakeGrid before Start.
 */
#include "gui/windows/queries/QueryCueList.h"

#include "engine/vocabulary/Notification.h"
#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <algorithm>

CQueryCueList::CQueryCueList(CArea2* dialog, CPrxSelectionPlayback* playbacks, void* owner, Changed changed)
    : m_dialog(dialog), m_playbacks(playbacks), m_owner(owner), m_changed(changed)
{
}

// The grid's callbacks carry a pointer to this object, so it must stay at the same address while
// the grid can call back.
CAreaGrid* CQueryCueList::MakeGrid(std::int32_t numberWidth)
{
    m_grid = new CAreaGrid(m_dialog, false);
    m_grid->SetName("cues");
    m_grid->SetColumnCount(2);
    m_grid->SetFixedColumns(false);
    m_grid->SetColumnWidth(0, numberWidth);
    m_numberWidth = numberWidth;
    m_grid->SetHeaderCallback(this, &CQueryCueList::OnHeader);
    m_grid->SetCellCallback(this, &CQueryCueList::OnCell);
    m_grid->SetOnCellPress(this, &CQueryCueList::OnCellPress);
    m_dialog->AddChild(m_grid);
    return m_grid;
}

// The chosen row is not clamped when cues disappear, so it is checked against the count here. With
// row 4 chosen, a list that shrinks from 5 cues to 4 has no chosen row; an empty cuelist never has
// one, though m_chosen is 0.
bool CQueryCueList::HasChosenRow() const
{
    return m_cuelist && m_chosen >= 0 && std::uint32_t(m_chosen) < m_cuelist->GetCount();
}

void CQueryCueList::Start()
{
    // The buttons follow the list even when no cuelist is shown at first.
    Refresh();
    if (m_playbacks) {
        m_dialog->Observe(m_playbacks);
        FollowSelection();
    }
}

void CQueryCueList::FollowSelection()
{
    // An entry the mirror has not resolved yet is null: no playback. A
    // playback without a cuelist label has none, even while a cuelist's
    // own label is not mirrored yet.
    CPrxPlayback* playback = m_playbacks ? m_playbacks->GetItem(0) : nullptr;
    SetCuelist(playback && !playback->GetLabel().empty() ? playback->GetCuelist() : nullptr);
}

void CQueryCueList::SetCuelist(CPrxCuelist* cuelist)
{
    // The same cuelist again keeps the row the operator chose. Null after null also returns here,
    // without a call back, which is why Start refreshes by itself first.
    if (cuelist == m_cuelist)
        return;
    if (m_cuelist)
        m_dialog->Unobserve(m_cuelist);
    m_cuelist = cuelist;
    if (m_cuelist) {
        m_dialog->Observe(m_cuelist);
        m_chosen = std::max<std::int32_t>(m_cuelist->GetCurrentIndex(), 0);
    }
    // Sets the new row count before the grid is asked to scroll to the chosen row.
    Refresh();
    if (m_grid)
        m_grid->ScrollToRow(m_chosen, true);
}

void CQueryCueList::ChooseRow(std::int32_t row)
{
    if (!m_grid || row < 0)
        return;
    m_chosen = row;
    Refresh();
}

void CQueryCueList::FitColumns()
{
    if (m_grid)
        grid_columns::Fit(*m_grid, {std::max(m_numberWidth, grid_columns::NeededWidth(*m_grid, 0))}, 1);
}

void CQueryCueList::Refresh()
{
    if (m_grid) {
        m_grid->SetRowCount(m_cuelist ? m_cuelist->GetCount() : 0);
        FitColumns();
        m_grid->Invalidate();
    }
    if (m_changed)
        m_changed(m_owner);
}

bool CQueryCueList::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // Without a playback selection m_playbacks is null, and a null subject would match it below.
    if (!subject)
        return false;
    if (subject == m_playbacks) {
        FollowSelection();
        return true;
    }
    if (!m_cuelist || subject != m_cuelist)
        return false;
    if (notification == NOTIFY_RELEASE) {
        // A deleted cuelist is never read again.
        m_dialog->Unobserve(m_cuelist);
        // Cleared before Refresh, which would otherwise ask the deleted cuelist for its count.
        m_cuelist = nullptr;
        Refresh();
    } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
        Refresh();
    }
    return true;
}

void CQueryCueList::OnCellPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CQueryCueList*>(owner)->ChooseRow(row);
}

void CQueryCueList::OnHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    text = column == 0 ? CAreaServices::Translate("Cues", true) : std::string();
}

void CQueryCueList::OnCell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                           CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&)
{
    auto* list = static_cast<CQueryCueList*>(owner);
    // A negative row is stopped before the cast, which would turn -1 into 4294967295. Without a
    // cue the outputs stay as the grid passed them.
    CPrxCue* cue = list->m_cuelist && row >= 0 ? list->m_cuelist->GetCue(std::uint32_t(row)) : nullptr;
    if (!cue)
        return;
    text = column == 0 ? std::to_string(row + 1) : column == 1 ? cue->GetLabel() : std::string();
    highlighted = row == list->m_chosen;
    colour = highlighted ? list->m_dialog->GetBackgroundColour() : list->m_dialog->GetTextColour();
}
