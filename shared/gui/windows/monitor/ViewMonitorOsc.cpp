/*
 * Lists received and sent OSC messages in two tables, one above the other, reading each cell
 * straight from the OSC manager. The manager's notifications set the row counts and redraw the
 * list concerned, and a direction that is not shown is neither counted nor cleared. The base
 * observes the manager while the item is visible; when it is released, both this item and the base
 * let go of it.
 */
#include "gui/windows/monitor/ViewMonitorOsc.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyCue.h"
#include "proxy/network/PrxOscManager.h"
#include "utils/net/AddressTexts.h"

#include <algorithm>

namespace {

// Also sizes the width table in Layout. A larger count would compile, but the entries without a
// value would be 0 and those columns invisible.
constexpr std::uint32_t kColumns = 5;

} // namespace

CViewMonitorOsc::CViewMonitorOsc(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_osc(hub ? hub->GetOscManager() : nullptr)
{
    SetName("CViewMonitorOsc");
    SetWatched(m_osc);
}

void CViewMonitorOsc::Clear()
{
    if (!m_osc)
        return;
    // Only a list on screen is cleared: with just the input list shown, the sent messages are
    // kept.
    if (GetInputGrid())
        m_osc->ClearReceived();
    if (GetOutputGrid())
        m_osc->ClearSent();
}

void CViewMonitorOsc::SetupInputGrid()
{
    SetupGrid(GetInputGrid(), kColumns, GetInputCaption(), "OSC Monitor (In)");
}

void CViewMonitorOsc::SetupOutputGrid()
{
    SetupGrid(GetOutputGrid(), kColumns, GetOutputCaption(), "OSC Monitor (Out)");
}

void CViewMonitorOsc::RefreshCounts()
{
    if (!m_osc)
        return;
    if (GetInputGrid())
        GetInputGrid()->SetRowCount(m_osc->GetReceivedCount());
    if (GetOutputGrid())
        GetOutputGrid()->SetRowCount(m_osc->GetSentCount());
}

void CViewMonitorOsc::GetHeaderText(CAreaGrid*, std::int32_t column, std::string& text)
{
    switch (column) {
    case 0: text = CAreaServices::Translate("Time", true); break;
    case 1: text = "IP"; break;
    case 2: text = "URI"; break;
    case 3: text = CAreaServices::Translate("Type", true); break;
    case 4: text = "ARG"; break;
    default: break;
    }
}

void CViewMonitorOsc::GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                                  CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    if (!m_osc || row < 0)
        return;
    // The item is fetched again for each cell. A grid other than the input grid reads the sent
    // messages.
    const COscItem item = grid == GetInputGrid() ? m_osc->GetReceived(std::uint32_t(row))
                                                 : m_osc->GetSent(std::uint32_t(row));
    switch (column) {
    case 0: text = item.GetTime().ToText(true, true, false); break;
    case 1: text = FormatIpv4WithPort(item.GetAddress()); break;
    // Message text and argument come from outside, so both pass through ShownText for valid UTF-8
    // and a bounded length.
    case 2: text = ShownText(item.GetText()); break;
    case 3: text = ArgumentKindName(item.GetArgument().GetKind()); break;
    case 4: text = ShownText(item.GetArgument().ToText()); break;
    default: break;
    }
}

void CViewMonitorOsc::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != static_cast<CSubject*>(m_osc))
        return;
    if (notification == NOTIFY_RELEASE) {
        // The base drops its copy first, then this item its own; a pointer left behind would be
        // used at the next visibility change.
        ForgetWatched();
        m_osc = nullptr;
        return;
    }
    if (notification == NOTIFY_UNKNOWN) {
        RefreshCounts();
    } else if (notification == CPrxOscManager::kNotifyReceived && GetInputGrid()) {
        // RefreshCounts here sets the row counts without invalidating, so the changed list is
        // redrawn separately.
        RefreshCounts();
        GetInputGrid()->Invalidate();
    } else if (notification == CPrxOscManager::kNotifySent && GetOutputGrid()) {
        RefreshCounts();
        GetOutputGrid()->Invalidate();
    }
}

// Replaces the base layout without calling it, so the rectangles of captions and grids are set
// here alone.
void CViewMonitorOsc::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t c = GetCaptionWidth();
    const bool both = GetInputGrid() && GetOutputGrid();
    // With both lists at height 300, each gets (300 - 4) / 2 = 148 and the output list starts at
    // 152, which leaves a gap of 4. An odd height widens the gap by one.
    const std::int32_t listHeight = both ? std::max(0, (h - 4) / 2) : std::max(0, h);
    const auto place = [&](CArea2* caption, CAreaGrid* grid, std::int32_t y) {
        if (!caption || !grid)
            return;
        caption->SetRect(CRect(4, y, c, listHeight));
        // At width 1000 with a caption of 50, the grid starts at 54 and is 942 wide. The first
        // four columns take 600, which leaves 342 for the argument.
        grid->SetRect(CRect(4 + c, y, std::max(0, w - 4 - (4 + c)), listHeight));
        // The argument takes what the other columns leave, never less than nothing.
        const std::int32_t widths[kColumns] = {60, 140, 300, 100, std::max(0, grid->GetWidth() - 600)};
        for (std::uint32_t column = 0; column < kColumns; ++column)
            grid->SetColumnWidth(column, widths[column]);
    };
    place(GetInputCaption(), GetInputGrid(), 0);
    place(GetOutputCaption(), GetOutputGrid(), both ? h - listHeight : 0);
}
