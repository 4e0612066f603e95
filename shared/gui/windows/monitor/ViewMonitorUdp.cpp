/*
 * Feeds a pair of lists, UDP texts received and sent, from the hub's CPrxUdpManager. The manager's
 * notifications lead to new row counts, repaints or both, and GetCellText fetches a message from
 * the manager for the cell asked for. The grid passed in tells the direction: the input grid reads
 * the received list, any other the sent one. A null hub or a released manager leaves m_udp null,
 * and the methods that read it then do nothing.
 */
#include "gui/windows/monitor/ViewMonitorUdp.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyCue.h"
#include "proxy/network/PrxUdpManager.h"
#include "utils/net/AddressTexts.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kColumns = 3;

} // namespace

CViewMonitorUdp::CViewMonitorUdp(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_udp(hub ? hub->GetUdpManager() : nullptr)
{
    SetName("CViewMonitorUdp");
    SetWatched(m_udp);
}

void CViewMonitorUdp::Clear()
{
    if (m_udp)
        m_udp->ClearLists();
}

void CViewMonitorUdp::SetupInputGrid()
{
    SetupGrid(GetInputGrid(), kColumns, GetInputCaption(), "UDP Monitor (In)");
}

void CViewMonitorUdp::SetupOutputGrid()
{
    SetupGrid(GetOutputGrid(), kColumns, GetOutputCaption(), "UDP Monitor (Out)");
}

void CViewMonitorUdp::RefreshCounts()
{
    if (!m_udp)
        return;
    if (GetInputGrid())
        GetInputGrid()->SetRowCount(m_udp->GetCountInput());
    if (GetOutputGrid())
        GetOutputGrid()->SetRowCount(m_udp->GetCountOutput());
}

void CViewMonitorUdp::GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text)
{
    // One method heads both lists, so the wording of columns 1 and 2 depends on which grid asks.
    const bool input = grid == GetInputGrid();
    switch (column) {
    case 0: text = CAreaServices::Translate("Time", true); break;
    case 1: text = CAreaServices::Translate(input ? "Sender" : "Receiver", true); break;
    case 2: text = CAreaServices::Translate(input ? "Incoming Message" : "Outgoing Message", true); break;
    default: break;
    }
}

void CViewMonitorUdp::GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                                  CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    // The row is cast to unsigned below, where a negative one would turn into a huge index.
    if (!m_udp || row < 0)
        return;
    const CUdpMessage message = grid == GetInputGrid() ? m_udp->GetInput(std::uint32_t(row))
                                                       : m_udp->GetOutput(std::uint32_t(row));
    switch (column) {
    case 0: text = message.GetTime().ToText(true, true, false); break;
    case 1: text = FormatIpv4WithPort(message.GetEndpoint()); break;
    case 2: text = ShownText(message.GetText()); break;
    default: break;
    }
}

void CViewMonitorUdp::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The null test comes first because a null subject would otherwise equal a null m_udp.
    if (!subject || subject != static_cast<CSubject*>(m_udp))
        return;
    if (notification == NOTIFY_RELEASE) {
        // After the release m_udp must not be used again; null makes Clear, RefreshCounts and
        // GetCellText return early.
        ForgetWatched();
        m_udp = nullptr;
        return;
    }
    // This notification names no direction, so both counts are read again.
    if (notification == NOTIFY_UNKNOWN) {
        RefreshCounts();
    } else if (notification == CPrxUdpManager::kNotifyReceived && GetInputGrid()) {
        GetInputGrid()->Invalidate();
        RefreshCounts();
    } else if (notification == CPrxUdpManager::kNotifySent && GetOutputGrid()) {
        GetOutputGrid()->Invalidate();
        RefreshCounts();
    } else if (notification == CPrxUdpManager::kNotifyReceivedRecord && GetInputGrid()) {
        // The two record notifications repaint without reading the count again, unlike the
        // received and sent ones above.
        GetInputGrid()->Invalidate();
    } else if (notification == CPrxUdpManager::kNotifySentRecord && GetOutputGrid()) {
        GetOutputGrid()->Invalidate();
    }
}

void CViewMonitorUdp::Layout()
{
    CViewMonitorItem::Layout();
    for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()}) {
        if (!grid)
            continue;
        grid->SetColumnWidth(0, 60);
        grid->SetColumnWidth(1, 140);
        // The first two columns take 60 + 140 = 200, and the text gets the rest: 300 in a grid 500
        // wide, 0 in one 150 wide.
        grid->SetColumnWidth(2, std::max(0, grid->GetWidth() - 200));
    }
}
