/*
 * Builds a sorted list of free controller ports and keeps the chosen ones as a second list of
 * addresses. Grid events reach SelectionChanged or OnRowDoubleClick, which turn row numbers into
 * addresses; drawing goes the other way and looks up whether a row's address is among the chosen.
 * Because the choice holds addresses and not row numbers, it outlives a rebuild that moves the
 * rows. UpdateWarnings has to follow a change of the choice, since it works from the chosen
 * addresses.
 */
#include "gui/windows/vessa/DialogConnection.h"

#include "engine/vocabulary/Notification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <algorithm>

namespace {

bool IsNone(const CUniverseAddress& address)
{
    const std::uint32_t ip = address.GetEndpoint().GetHostOrder();
    return ip == 0 || ip == 0xFFFFFFFFu;
}

} // namespace

CDialogConnection::CDialogConnection(CArea2* parent, CProxyStagorin* hub)
    : CBaseDialogSelectVessa(parent, hub, 0)
    , m_universes(hub ? hub->GetUniverseManager() : nullptr)
{
    SetName("CDialogConnection");
    m_communicationWarning = AddWarning("Can not communicate with device. IP address might be out of range.");
    GetGrid()->SetOnSelectionChange(
        this, [](void* owner, CAreaGrid*) { static_cast<CDialogConnection*>(owner)->SelectionChanged(); });
}

CUniverseAddress CDialogConnection::GetSelection(std::uint32_t i) const
{
    return i < m_selection.size() ? m_selection[i] : CUniverseAddress();
}

CUniverseAddress CDialogConnection::GetRow(std::uint32_t row) const
{
    return row < m_rows.size() ? m_rows[row] : CUniverseAddress();
}

void CDialogConnection::SetConnection(const CUniverseAddress& connection)
{
    // Must be set before RefreshList, because RefreshRows reads it to decide whether the port in
    // use gets a row.
    m_current = connection;
    m_selection.push_back(connection);
    RefreshList();
    const auto found = std::find(m_rows.begin(), m_rows.end(), m_selection.front());
    if (found != m_rows.end())
        GetGrid()->ScrollToRow(static_cast<std::int32_t>(found - m_rows.begin()), true);
    UpdateWarnings();
}

void CDialogConnection::RefreshRows()
{
    m_rows.clear();
    CPrxVessaManager* manager = GetVessaManager();
    if (!manager)
        return;
    const std::uint32_t count = manager->GetCount();
    for (std::uint32_t n = 0; n < count; ++n) {
        const CPrxVessa* vessa = manager->GetVessa(n);
        // A null entry ends the walk, even if the count promised more.
        if (!vessa)
            break;
        // Port letters count from 0: a controller with two DMX ports yields one address with
        // letter 0 and one with letter 1.
        for (std::uint32_t port = 0; port < vessa->GetDmxPortCount(); ++port) {
            CUniverseAddress address = CUniverseAddress::CUniverseAddressOfEndpoint(vessa->GetAddress());
            address.SetPortLetter(static_cast<std::uint16_t>(port));
            if (!m_universes || !m_universes->IsConnectionUsed(address))
                m_rows.push_back(address);
        }
    }
    // The loop leaves out a port that a universe uses, and so the present connection too; it is
    // put back here so that it can be kept. The search avoids a second row if the port was listed
    // after all, and an address without a known controller gets no row.
    if (!IsNone(m_current) && std::find(m_rows.begin(), m_rows.end(), m_current) == m_rows.end() &&
        manager->FindByAddress(m_current.GetEndpoint()))
        m_rows.push_back(m_current);
    std::sort(m_rows.begin(), m_rows.end());
}

void CDialogConnection::RefreshList()
{
    // The rows are built again every time: controllers and the universes'
    // connections may have changed since.
    RefreshRows();
    GetGrid()->SetRowCount(static_cast<std::uint32_t>(m_rows.size()));
    GetGrid()->Invalidate();
}

void CDialogConnection::SelectionChanged()
{
    const CRect selected = GetGrid()->GetSelection();
    m_selection.clear();
    // A selection at row 2 with height 3 takes rows 2, 3 and 4. One that starts at -1 with height
    // 3 is clamped and takes rows 0 and 1; rows past the end are skipped.
    for (std::int32_t row = std::max(selected.GetY(), 0); row < selected.GetY() + selected.GetHeight(); ++row)
        if (std::size_t(row) < m_rows.size())
            m_selection.push_back(m_rows[std::size_t(row)]);
    UpdateWarnings();
    // Comes last: the rebuild may reorder m_rows, and the row numbers of the grid's selection were
    // meant for the old order.
    RefreshList();
}

bool CDialogConnection::IsSelected(const CUniverseAddress& address) const
{
    return std::find(m_selection.begin(), m_selection.end(), address) != m_selection.end();
}

void CDialogConnection::UpdateWarnings()
{
    bool unreachable = false;
    bool tooOld = false;
    CPrxVessaManager* manager = GetVessaManager();
    for (const CUniverseAddress& address : m_selection) {
        const CPrxVessa* vessa = manager && !IsNone(address) ? manager->FindByAddress(address.GetEndpoint()) : nullptr;
        if (!vessa)
            continue;
        // A controller that does not answer is not judged by its firmware, so each chosen one
        // raises at most one of the two flags.
        if (!vessa->GetAnswered())
            unreachable = true;
        else if (!vessa->HasMinimumFirmware() && IsVisible())
            tooOld = true;
    }
    const bool shown = IsVisible();
    GetFirmwareWarning()->SetVisible(shown && tooOld);
    // Both warnings occupy the same rectangle, so at most one may show. With one chosen controller
    // silent and another too old, the firmware warning wins.
    m_communicationWarning->SetVisible(shown && !tooOld && unreachable);
}

void CDialogConnection::OnVisibilityChanged()
{
    UpdateWarnings();
}

void CDialogConnection::OnRowDoubleClick(std::int32_t row)
{
    // Replaces the whole choice with a single entry, whatever was selected before; a row outside
    // the list gives a default address.
    m_selection.assign(1, row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : CUniverseAddress());
    SetDialogResult(1);
}

void CDialogConnection::GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                       bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    colour = GetTextColour();
    if (column != 0 || row < 0 || std::size_t(row) >= m_rows.size())
        return;
    const CUniverseAddress& address = m_rows[std::size_t(row)];
    text = address.GetText();
    highlighted = IsSelected(address);
    // A chosen row swaps to the background colour for its text. This colour also stays when no
    // controller is found for the address.
    const CColourRgba normal = highlighted ? GetBackgroundColour() : GetTextColour();
    colour = normal;
    CPrxVessaManager* manager = GetVessaManager();
    if (const CPrxVessa* vessa = manager ? manager->FindByAddress(address.GetEndpoint()) : nullptr) {
        colour = ControllerColour(*vessa, normal);
        AddControllerIcon(*vessa, icons);
    }
}

void CDialogConnection::GetCellSubText(std::int32_t column, std::int32_t row, std::string& text)
{
    CPrxVessaManager* manager = GetVessaManager();
    if (column != 0 || row < 0 || std::size_t(row) >= m_rows.size() || !manager)
        return;
    if (const CPrxVessa* vessa = manager->FindByAddress(m_rows[std::size_t(row)].GetEndpoint()))
        text = vessa->GetLabel();
}

void CDialogConnection::OnControllerNotify(CPrxVessa* vessa, std::uint32_t notification)
{
    if (notification == NOTIFY_MODIFIED)
        return;
    // A released controller is handed to ForgetController and must not reach the refresh below
    // with the other notifications.
    if (notification == NOTIFY_RELEASE) {
        ForgetController(vessa);
        return;
    }
    RefreshList();
    UpdateWarnings();
}

void CDialogConnection::Layout()
{
    CBaseDialogSelectVessa::Layout();
    m_communicationWarning->SetRect(GetFirmwareWarning()->GetRect());
}
