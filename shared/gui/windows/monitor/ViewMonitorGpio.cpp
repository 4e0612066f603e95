/*
 * Builds two tables of controllers and their port states from the controller list, and keeps them
 * current through notifications. A list change goes through FollowList, which recounts the rows
 * and points the watch set at the listed controllers, while a port change only redraws the table
 * of its direction. CountWithPorts and GetController walk the list with the same filter, so a row
 * number given to GetCellText finds its controller again at drawing time. A null manager leaves
 * both tables without rows.
 */
#include "gui/windows/monitor/ViewMonitorGpio.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/net/IpAddressText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t kColumns = 1 + CViewMonitorGpio::kPortColumns;
constexpr std::int32_t kDevicesWidth = 120;
const CColourRgba kOnColour(0, 255, 0, 255);

// Gives null for a null hub as well as for a hub of another type, since dynamic_cast passes null
// through.
CPrxVessaManager* VessaManagerOf(CProxyCue* hub)
{
    auto* desk = dynamic_cast<CProxyStagorin*>(hub);
    return desk ? desk->GetVessaManager() : nullptr;
}

std::uint32_t PortsOf(const CPrxVessa& vessa, bool inputs)
{
    return inputs ? vessa.GetInputPortCount() : vessa.GetOutputPortCount();
}

} // namespace

CViewMonitorGpio::CViewMonitorGpio(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_vessas(VessaManagerOf(hub))
    , m_controllers(std::make_unique<CWatchSet>(CWatchSet::kDefaultLimit))
{
    SetName("CViewMonitorGpio");
    if (m_vessas) {
        Observe(m_vessas);
        FollowList();
    }
}

CViewMonitorGpio::~CViewMonitorGpio()
{
    // The watch set is emptied with this item as the observer while both still exist; the member
    // itself is destroyed only after this body.
    m_controllers->Clear(this);
}

void CViewMonitorGpio::SetupInputGrid()
{
    SetupGrid(GetInputGrid(), kColumns, GetInputCaption(), "GPI monitor");
}

void CViewMonitorGpio::SetupOutputGrid()
{
    SetupGrid(GetOutputGrid(), kColumns, GetOutputCaption(), "GPO monitor");
}

// The filter here must stay the same as in GetController, or the grid would ask for rows that have
// no controller.
std::uint32_t CViewMonitorGpio::CountWithPorts(bool inputs) const
{
    if (!m_vessas)
        return 0;
    std::uint32_t count = 0;
    const std::uint32_t all = m_vessas->GetCount();
    for (std::uint32_t i = 0; i < all; ++i)
        if (const CPrxVessa* vessa = m_vessas->GetVessa(i); vessa && PortsOf(*vessa, inputs) > 0)
            ++count;
    return count;
}

// Rows skip the controllers without ports of this direction. With input port counts 4, 0 and 8
// there are two input rows: row 0 is the first controller, row 1 the third, and row 2 gives null.
CPrxVessa* CViewMonitorGpio::GetController(bool inputs, std::uint32_t row) const
{
    if (!m_vessas)
        return nullptr;
    std::uint32_t seen = 0;
    const std::uint32_t all = m_vessas->GetCount();
    for (std::uint32_t i = 0; i < all; ++i) {
        CPrxVessa* vessa = m_vessas->GetVessa(i);
        if (!vessa || PortsOf(*vessa, inputs) == 0)
            continue;
        if (seen == row)
            return vessa;
        ++seen;
    }
    return nullptr;
}

void CViewMonitorGpio::RefreshCounts()
{
    for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()}) {
        if (!grid)
            continue;
        grid->SetRowCount(CountWithPorts(grid == GetInputGrid()));
        grid->Invalidate();
    }
}

void CViewMonitorGpio::FollowList()
{
    RefreshCounts();
    if (m_vessas)
        m_vessas->SelectAll(this, m_controllers.get());
}

void CViewMonitorGpio::GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text)
{
    if (column == 0) {
        text = CAreaServices::Translate("Devices", true);
        return;
    }
    if (column < 1 || column > std::int32_t(kPortColumns))
        return;
    // "Port 1" .. "Port 8" where the widest shows whole, else the numbers.
    char buffer[16];
    // The last port's title is measured whatever the column, so port columns of equal width, as
    // Layout makes them, switch between the long and the short form together.
    std::snprintf(buffer, sizeof buffer, "Port %u", unsigned(kPortColumns));
    const bool whole = grid && grid->GetWidth() > kNarrowGrid &&
                       grid_columns::TitleWidth(*grid, buffer) <= grid->GetColumnWidth(std::uint32_t(column));
    if (whole)
        std::snprintf(buffer, sizeof buffer, "Port %u", unsigned(column));
    else
        std::snprintf(buffer, sizeof buffer, "%u", unsigned(column));
    text = buffer;
}

void CViewMonitorGpio::GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                                   CColourRgba& colour, bool&, std::vector<CQuorvixImage>& icons)
{
    if (row < 0 || (grid != GetInputGrid() && grid != GetOutputGrid()))
        return;
    const bool inputs = grid == GetInputGrid();
    const CPrxVessa* vessa = GetController(inputs, std::uint32_t(row));
    if (!vessa)
        return;
    if (column == 0) {
        text = FormatIpAddress(vessa->GetAddress());
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
            // The model's picture, as high as the column.
            CQuorvixImage icon =
                glyphs->GetImage("device", CBaseVessa::GetModelId(vessa->GetModel(), vessa->GetVariant()),
                                 grid->GetColumnRect(0).GetHeight());
            if (icon.GetWidth() > 0)
                icons.push_back(std::move(icon));
        }
        return;
    }
    // A controller with fewer ports than the table has columns leaves the rest blank: with 2
    // ports, column 3 gets no text.
    if (column < 1 || column > std::int32_t(kPortColumns) || std::uint32_t(column) > PortsOf(*vessa, inputs))
        return;
    // Column 0 holds the device, so column 1 is port 0.
    const std::uint32_t port = std::uint32_t(column - 1);
    const bool on = inputs ? vessa->IsInputActive(port) : vessa->IsOutputOn(port);
    text = on ? "On" : "Off";
    if (on)
        colour = kOnColour;
}

void CViewMonitorGpio::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_vessas && subject == static_cast<CSubject*>(m_vessas)) {
        // The pointer is set to null before the recount, so CountWithPorts returns 0 and both
        // tables empty. The watch set goes first, while the manager pointer is still held.
        if (notification == NOTIFY_RELEASE) {
            m_controllers->Clear(this);
            Unobserve(m_vessas);
            m_vessas = nullptr;
            RefreshCounts();
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            FollowList();
        }
        return;
    }
    // A controller going leaves the watch set by itself; the list's own
    // notice counts the rows again once the list is whole.
    if (!m_controllers->Contains(subject) || notification == NOTIFY_RELEASE)
        return;
    switch (notification) {
    case NOTIFY_INPUT_VALUE:
        if (GetInputGrid())
            GetInputGrid()->Invalidate();
        break;
    case NOTIFY_OUTPUTS:
        if (GetOutputGrid())
            GetOutputGrid()->Invalidate();
        break;
    case NOTIFY_MODEL:
        // A row exists only while its controller has ports of that direction, so a new model calls
        // for a recount and not just a redraw.
        RefreshCounts();
        break;
    case NOTIFY_IP:
        // The address the first column shows.
        for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()})
            if (grid)
                grid->Invalidate();
        break;
    default:
        break;
    }
}

void CViewMonitorGpio::OnVisibilityChanged()
{
    if (!m_vessas)
        return;
    if (IsVisible()) {
        // The constructor already observes the list, so the first showing must not register a
        // second time.
        if (!IsObserving(m_vessas))
            Observe(m_vessas);
        // Catches up with list changes that went unnoticed while the item was hidden.
        FollowList();
    } else {
        // The controllers stay observed; only the list is let go.
        Unobserve(m_vessas);
    }
}

void CViewMonitorGpio::Layout()
{
    // The base places the grids first, because the column widths below are worked out from the
    // grid widths it sets.
    CViewMonitorItem::Layout();
    for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()}) {
        if (!grid)
            continue;
        // A grid 560 wide gives each port (560 - 160) / 8 = 50 pixels; with 120 for the devices
        // that fills 520 and leaves 40 spare. Below 168 the division yields 0 and the port columns
        // vanish.
        const std::int32_t port = std::max(0, (grid->GetWidth() - 160) / std::int32_t(kPortColumns));
        grid->SetColumnWidth(0, kDevicesWidth);
        for (std::uint32_t column = 1; column <= kPortColumns; ++column)
            grid->SetColumnWidth(column, port);
        // The port titles follow the width.
        grid->Invalidate();
    }
}
