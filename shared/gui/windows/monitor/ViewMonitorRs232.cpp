/*
 * Feeds a pair of lists, lines received and lines sent, from the desk's CPrxVessaManager. Data is
 * pulled: OnNotify updates a row count and invalidates the list concerned, and the grid then asks
 * GetCellText for one cell at a time, so this class keeps no copy of the lines. Either grid may be
 * absent, hence the null checks, and with no manager the counts are left as they are.
 */
#include "gui/windows/monitor/ViewMonitorRs232.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/net/IpAddressText.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kColumns = 2;

// The cast gives null for a null hub as well as for a hub of another type, so the view can be
// built without a desk; the methods that read the manager then return early.
CPrxVessaManager* VessaManagerOf(CProxyCue* hub)
{
    auto* desk = dynamic_cast<CProxyStagorin*>(hub);
    return desk ? desk->GetVessaManager() : nullptr;
}

} // namespace

CViewMonitorRs232::CViewMonitorRs232(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_vessas(VessaManagerOf(hub))
{
    SetName("CViewMonitorRs232");
    SetWatched(m_vessas);
}

void CViewMonitorRs232::Clear()
{
    if (!m_vessas)
        return;
    if (GetInputGrid())
        m_vessas->ClearSerialReceived();
    if (GetOutputGrid())
        m_vessas->ClearSerialSent();
}

void CViewMonitorRs232::SetupInputGrid()
{
    SetupGrid(GetInputGrid(), kColumns, GetInputCaption(), "RS-232 Monitor (In)");
}

void CViewMonitorRs232::SetupOutputGrid()
{
    SetupGrid(GetOutputGrid(), kColumns, GetOutputCaption(), "RS-232 Monitor (Out)");
}

void CViewMonitorRs232::RefreshCounts()
{
    if (!m_vessas)
        return;
    if (GetInputGrid())
        GetInputGrid()->SetRowCount(m_vessas->GetSerialReceivedCount());
    if (GetOutputGrid())
        GetOutputGrid()->SetRowCount(m_vessas->GetSerialSentCount());
}

void CViewMonitorRs232::GetHeaderText(CAreaGrid*, std::int32_t column, std::string& text)
{
    switch (column) {
    case 0: text = CAreaServices::Translate("Devices", true); break;
    case 1: text = CAreaServices::Translate("String", true); break;
    default: break;
    }
}

void CViewMonitorRs232::GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                                    CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    // A negative row has to stop here: cast to unsigned, -1 would become 4294967295.
    if (!m_vessas || row < 0)
        return;
    const CSerialMonitorEntry entry = grid == GetInputGrid() ? m_vessas->GetSerialReceived(std::uint32_t(row))
                                                             : m_vessas->GetSerialSent(std::uint32_t(row));
    switch (column) {
    case 0: text = FormatIpAddress(entry.GetAddress()); break;
    case 1: text = ShownText(entry.GetValue().ToText()); break;
    default: break;
    }
}

void CViewMonitorRs232::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // Without the first test a null subject would match a null m_vessas.
    if (!subject || subject != static_cast<CSubject*>(m_vessas))
        return;
    if (notification == NOTIFY_RELEASE) {
        // The manager is going away, so both the watch and the pointer are dropped; later calls
        // then return early instead of reaching a dead object.
        ForgetWatched();
        m_vessas = nullptr;
        return;
    }
    if (notification == NOTIFY_UNKNOWN) {
        RefreshCounts();
    } else if (notification == NOTIFY_SERIAL_RECEIVED && GetInputGrid()) {
        // A new line on top moves the others down, so the shown cells are stale even if the row
        // count stays the same.
        GetInputGrid()->Invalidate();
        RefreshCounts();
    } else if (notification == NOTIFY_SERIAL_SENT && GetOutputGrid()) {
        GetOutputGrid()->Invalidate();
        RefreshCounts();
    }
}

void CViewMonitorRs232::Layout()
{
    CViewMonitorItem::Layout();
    for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()}) {
        if (!grid)
            continue;
        grid->SetColumnWidth(0, 100);
        // The text column takes what the address leaves: a grid 300 wide gives 200, one 80 wide
        // gives 0 and not -20.
        grid->SetColumnWidth(1, std::max(0, grid->GetWidth() - 100));
    }
}
