/*
 * Lists the MIDI manager's input and output logs in two tables of time, channel, message and
 * value. Nothing is copied into the item: RefreshCounts takes the row counts from the manager, and
 * GetCellText fetches the logged event anew for each cell drawn. The base observes the manager
 * while the item is visible, and its log notifications lead back to RefreshCounts. Once the
 * manager is released, its pointer is null and the methods that read it return early.
 */
#include "gui/windows/monitor/ViewMonitorMidi.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "proxy/ProxyCue.h"
#include "proxy/midi/PrxMidiManager.h"

#include <algorithm>

namespace {

// A further column needs its own case in both GetHeaderText and GetCellText; without one its text
// is left untouched.
constexpr std::uint32_t kColumns = 4;

} // namespace

CViewMonitorMidi::CViewMonitorMidi(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_midi(hub ? hub->GetMidiManager() : nullptr)
{
    SetName("CViewMonitorMidi");
    SetWatched(m_midi);
}

// One call is made whichever lists are shown, without regard to the direction.
void CViewMonitorMidi::Clear()
{
    if (m_midi)
        m_midi->ClearLogs();
}

void CViewMonitorMidi::SetupInputGrid()
{
    SetupGrid(GetInputGrid(), kColumns, GetInputCaption(), "MIDI Monitor (In)");
}

void CViewMonitorMidi::SetupOutputGrid()
{
    SetupGrid(GetOutputGrid(), kColumns, GetOutputCaption(), "MIDI Monitor (Out)");
}

void CViewMonitorMidi::RefreshCounts()
{
    if (!m_midi)
        return;
    if (CAreaGrid* grid = GetInputGrid()) {
        grid->SetRowCount(m_midi->GetInputLogCount());
        grid->Invalidate();
    }
    if (CAreaGrid* grid = GetOutputGrid()) {
        grid->SetRowCount(m_midi->GetOutputLogCount());
        grid->Invalidate();
    }
}

void CViewMonitorMidi::GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text)
{
    switch (column) {
    case 0: text = CAreaServices::Translate("Time", true); break;
    case 1: text = CAreaServices::Translate("Channel", true); break;
    case 2:
        // The only title that depends on the direction.
        text = CAreaServices::Translate(grid == GetInputGrid() ? "Incoming Message" : "Outgoing Message", true);
        break;
    case 3: text = CAreaServices::Translate("Value", true); break;
    default: break;
    }
}

void CViewMonitorMidi::GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                                   CColourRgba&, bool&, std::vector<CQuorvixImage>&)
{
    if (!m_midi || row < 0)
        return;
    // A grid other than the input grid reads the output log.
    const CMidiEvent event = grid == GetInputGrid() ? m_midi->GetInputLogEvent(std::uint32_t(row))
                                                    : m_midi->GetOutputLogEvent(std::uint32_t(row));
    switch (column) {
    case 0: text = event.GetTime().ToText(true, true, false); break;
    // A key without a channel (-1) shows 0.
    case 1: text = std::to_string(event.GetKey().GetChannel() + 1); break;
    case 2: text = ShownText(event.GetKey().ToDisplayText()); break;
    case 3: text = std::to_string(unsigned(event.GetValue())); break;
    default: break;
    }
}

void CViewMonitorMidi::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != static_cast<CSubject*>(m_midi))
        return;
    // The base keeps its own copy of this pointer, so both must be dropped; otherwise the next
    // visibility change would use a released manager.
    if (notification == NOTIFY_RELEASE) {
        ForgetWatched();
        m_midi = nullptr;
        return;
    }
    // Each of these recounts and redraws both lists, whichever log changed.
    if (notification == NOTIFY_UNKNOWN || notification == CPrxMidiManager::kNotifyInputLog ||
        notification == CPrxMidiManager::kNotifyOutputLog || notification == CPrxMidiManager::kNotifyInputEntry ||
        notification == CPrxMidiManager::kNotifyOutputEntry)
        RefreshCounts();
}

void CViewMonitorMidi::Layout()
{
    // The base sets the grid sizes first, since the columns are fitted to them.
    CViewMonitorItem::Layout();
    for (CAreaGrid* grid : {GetInputGrid(), GetOutputGrid()}) {
        if (!grid)
            continue;
        // Time, channel and message as wide as the table gives them, the
        // value the rest; in a narrow grid the columns with room to spare
        // give it up first, so that every title shows whole.
        grid_columns::Fit(*grid, {60, 80, 160}, 3);
    }
}
