/*
 * Turns the active filter into a flat list of (controller, port letter) rows and keeps one chosen
 * controller on it. Filter changes, presets, row presses and model or port notices go through
 * RefreshList, which rebuilds m_rows and lets ShowRows find the chosen row again, size the grid
 * and update the firmware warning. The grid then draws by asking GetCellContent and GetCellSubText
 * for single cells, which read m_rows. The rows hold plain pointers, so a released controller must
 * leave them before the next draw.
 */
#include "gui/windows/vessa/DialogSelectVessa.h"

#include "engine/vocabulary/Notification.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <algorithm>
#include <cstdio>

CDialogSelectVessa::CDialogSelectVessa(CArea2* parent, CProxyStagorin* hub, std::int32_t modelFilter)
    : CBaseDialogSelectVessa(parent, hub, modelFilter)
{
    SetName("CDialogSelectVessa");
}

// Passing kNoSource while a task filter is set changes nothing: the source filter already is
// kNoSource, so the early return keeps the task filter.
void CDialogSelectVessa::SetSourceFilter(std::int32_t kind)
{
    if (kind == m_sourceFilter)
        return;
    m_taskFilter = kNoTask;
    m_sourceFilter = kind;
    RefreshList();
}

void CDialogSelectVessa::SetTaskFilter(std::int32_t kind)
{
    if (kind == m_taskFilter)
        return;
    m_sourceFilter = kNoSource;
    m_taskFilter = kind;
    RefreshList();
}

// The choice may name a controller that the present filter hides. It is kept, with no row
// highlighted, and gets its row back once a later refresh lists it.
void CDialogSelectVessa::Select(CPrxVessa* vessa, char portLetter)
{
    m_selected = vessa;
    m_selectedLetter = portLetter;
    RefreshList();
}

CIpAddress CDialogSelectVessa::GetSelectedAddress() const
{
    return m_selected ? m_selected->GetAddress() : CIpAddress();
}

// Reads the letter from the chosen row, not from m_selectedLetter, so a preset letter that no row
// offers gives 'A'. Controller rows carry letter 0, which fails the test against 64 (the code
// before 'A') and gives 'A' too.
char CDialogSelectVessa::GetSelectedPort() const
{
    if (m_selectedRow < 0 || std::size_t(m_selectedRow) >= m_rows.size())
        return 'A';
    const char letter = m_rows[std::size_t(m_selectedRow)].second;
    return letter > 64 ? letter : 'A';
}

std::uint32_t CDialogSelectVessa::CountMatching() const
{
    CPrxVessaManager* manager = GetVessaManager();
    if (!manager)
        return 0;
    if (m_sourceFilter != kNoSource)
        return manager->CountWithSourceKind(m_sourceFilter);
    if (m_taskFilter != kNoTask)
        return manager->CountWithTaskFeature(m_taskFilter);
    return manager->GetCount(GetModelFilter());
}

// Must test the filters in the same order as CountMatching, since RefreshList uses that count as
// the bound for n here.
CPrxVessa* CDialogSelectVessa::MatchingAt(std::uint32_t n) const
{
    CPrxVessaManager* manager = GetVessaManager();
    if (!manager)
        return nullptr;
    if (m_sourceFilter != kNoSource)
        return manager->GetVessaWithSourceKind(n, m_sourceFilter);
    if (m_taskFilter != kNoTask)
        return manager->GetVessaWithTaskFeature(n, m_taskFilter);
    return manager->GetVessa(n, GetModelFilter());
}

void CDialogSelectVessa::RefreshList()
{
    ++m_refreshes;
    const std::uint32_t count = CountMatching();
    m_rows.clear();
    for (std::uint32_t n = 0; n < count; ++n) {
        CPrxVessa* vessa = MatchingAt(n);
        if (!vessa)
            break;
        // A controller with inputs A and B gives two rows, one without inputs gives none.
        if (m_sourceFilter == kSourceDmxInput) {
            for (const char letter : vessa->GetDmxInputPorts())
                m_rows.emplace_back(vessa, letter);
        } else {
            m_rows.emplace_back(vessa, char(0));
        }
    }
    ShowRows();
}

void CDialogSelectVessa::ShowRows()
{
    // The chosen row is where the chosen controller (and, on port rows,
    // its letter) now stands.
    m_selectedRow = -1;
    for (std::size_t row = 0; row < m_rows.size() && m_selected; ++row) {
        const auto& [vessa, letter] = m_rows[row];
        // Letter 0 marks a row for the whole controller, which matches whatever letter was chosen.
        if (vessa == m_selected && (letter == 0 || letter == m_selectedLetter)) {
            m_selectedRow = static_cast<std::int32_t>(row);
            break;
        }
    }
    GetGrid()->SetRowCount(static_cast<std::uint32_t>(m_rows.size()));
    GetGrid()->Invalidate();
    UpdateWarning();
}

void CDialogSelectVessa::UpdateWarning()
{
    GetFirmwareWarning()->SetVisible(IsVisible() && m_selected && !m_selected->HasMinimumFirmware());
}

void CDialogSelectVessa::OnVisibilityChanged()
{
    UpdateWarning();
}

void CDialogSelectVessa::OnRowPress(std::int32_t row)
{
    // A press outside the rows clears the choice. The row is copied out before RefreshList, which
    // empties and refills m_rows.
    if (row >= 0 && std::size_t(row) < m_rows.size()) {
        m_selected = m_rows[std::size_t(row)].first;
        m_selectedLetter = m_rows[std::size_t(row)].second;
        if (m_selectedLetter == 0)
            m_selectedLetter = 'A';
    } else {
        m_selected = nullptr;
        m_selectedLetter = 'A';
    }
    RefreshList();
}

// The row is ignored: the dialog closes with 1 for the controller chosen at that moment, and stays
// open without one.
void CDialogSelectVessa::OnRowDoubleClick(std::int32_t)
{
    if (m_selected)
        SetDialogResult(1);
}

void CDialogSelectVessa::GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                        bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    colour = GetTextColour();
    if (column != 0 || row < 0 || std::size_t(row) >= m_rows.size())
        return;
    // The pointer is not null, because RefreshList stops at the first null controller.
    const CPrxVessa& vessa = *m_rows[std::size_t(row)].first;
    text = vessa.GetLabel();
    highlighted = row == m_selectedRow;
    colour = ControllerColour(vessa, highlighted ? GetBackgroundColour() : GetTextColour());
    AddControllerIcon(vessa, icons);
}

void CDialogSelectVessa::GetCellSubText(std::int32_t column, std::int32_t row, std::string& text)
{
    if (column != 0 || row < 0 || std::size_t(row) >= m_rows.size())
        return;
    const auto& [vessa, letter] = m_rows[std::size_t(row)];
    const CIpAddress address = vessa->GetAddress();
    const std::uint32_t ip = address.GetHostOrder();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", unsigned(ip >> 24), unsigned((ip >> 16) & 0xFF),
                  unsigned((ip >> 8) & 0xFF), unsigned(ip & 0xFF));
    text = buffer;
    if (letter > 64) {
        text += ':';
        text += letter;
    }
}

void CDialogSelectVessa::OnControllerNotify(CPrxVessa* vessa, std::uint32_t notification)
{
    switch (notification) {
    case NOTIFY_MODIFIED:
        return;
    case NOTIFY_DMX_PORTS:
    case NOTIFY_MODEL:
        // The rows depend on the input letters, and on the model through
        // the filters: a controller whose model arrives late joins here.
        RefreshList();
        return;
    case NOTIFY_RELEASE: {
        // The rows are erased here instead of by RefreshList, which would ask the manager for its
        // controllers again.
        ForgetController(vessa);
        if (vessa == m_selected) {
            m_selected = nullptr;
            m_selectedLetter = 'A';
        }
        // Its rows go at once: the list never draws a controller that is gone.
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [vessa](const auto& row) { return row.first == vessa; }),
                     m_rows.end());
        ShowRows();
        return;
    }
    default:
        // Goes through all rows, since a controller with several input ports has several of them.
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].first == vessa)
                GetGrid()->InvalidateRow(static_cast<std::int32_t>(row));
        UpdateWarning();
        return;
    }
}
