/*
 * Holds the state common to the grids and answers macros about it. Each setter drops unchanged
 * values, stores the new one and then sends a notification; lamps and labels also raise a
 * show-control trigger. A press on a page button changes the page, while a press on an item cell
 * goes to the subclass's PressItem once the grid is connected. The subclass fills cells through
 * RefreshCell and ShowCell, and the query and mode helpers let it finish an action the programmer
 * panel began.
 */
#include "engine/dashboards/DashboardGrid.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/vocabulary/Command.h"
#include "utils/argument/Argument.h"

namespace {

// Show-control trigger types of the grids.
constexpr int32_t kTriggerButtonPrimair = 23;
constexpr int32_t kTriggerWheelLabel = 101;
constexpr int32_t kTriggerSelection = 112;

CArgument Unsigned(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

} // namespace

// The object type decides which macros OnMacro accepts, and the source kind tells triggers which
// grid they come from. The other parts are looked up in Connect.
CDashboardGrid::CDashboardGrid(CEngine* engine, int32_t objectType, int32_t sourceKind)
    : CEnginePart(engine, objectType)
    , m_engine(engine)
    , m_sourceKind(sourceKind)
{
}

void CDashboardGrid::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != GetObjectType())
        return;
    const int32_t cell = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    // Keeps the request's first value, the cell number, so the asker can tell which cell the
    // answer is for. answerFirst is for state of the whole grid, where no cell is needed.
    auto answerSecond = [&](const CArgument& value) {
        CMacro reply = macro;
        reply.SetValue2(value);
        replies.Add(reply);
    };
    auto answerFirst = [&](const CArgument& value) {
        CMacro reply = macro;
        reply.SetValue(value);
        replies.Add(reply);
    };
    switch (macro.GetCommand()) {
    case kCommandGetLabel:
        answerSecond(CArgument::CArgumentOfString(GetLabel(cell)));
        break;
    case kCommandGetActive:
        answerSecond(CArgument::CArgumentOfBool(IsActive(cell)));
        break;
    case kCommandSelection:
        answerFirst(CArgument::CArgumentOfBool(IsSelectionMode()));
        break;
    case kCommandPage:
        answerFirst(Unsigned(GetPage()));
        break;
    case kCommandSetPage:
        SetPage(macro.GetValue().GetUnsigned());
        break;
    case kCommandLit:
        answerSecond(CArgument::CArgumentOfBool(IsLit(cell)));
        break;
    case kCommandPressed:
        answerSecond(CArgument::CArgumentOfBool(IsPressed(cell)));
        break;
    case kCommandPress:
        SetPressed(cell, macro.GetValue2().GetBool());
        break;
    case kCommandRecordQuery:
        answerFirst(CArgument::CArgumentOfBool(IsRecordQueryOpen()));
        break;
    case kCommandLoadQuery:
        answerFirst(CArgument::CArgumentOfBool(IsLoadQueryOpen()));
        break;
    case kCommandAnswerRecord:
        // Here the first value is the answer number, not a cell. The second is cast to signed, so
        // 4294967295 arrives as -1, which the load query of the fixture grid reads as the current
        // cue.
        AnswerRecordQuery(cell, static_cast<int32_t>(macro.GetValue2().GetUnsigned()));
        break;
    case kCommandAnswerLoad:
        AnswerLoadQuery(cell, static_cast<int32_t>(macro.GetValue2().GetUnsigned()));
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardGrid::SetPressed(int32_t cell, bool state)
{
    if (!IsCell(cell) || IsPressed(cell) == state)
        return;
    m_pressed[Slot(cell)] = state;
    // The notification number is a base plus the cell, so cell 5 sends 705 for pressed and 605 for
    // lit. Lit and pressed, like active and label, have bases 100 apart, so more than 100 cells
    // would make the numbers overlap.
    SendNotification(kNotifyPressed + static_cast<uint32_t>(cell));
    if (!state)
        return;
    // Page buttons follow the item cells, so cell kCellsPerPage + 2 opens page 2. They work
    // without a connection too, as this comes before the m_connected test.
    if (IsPageButton(cell)) {
        SetPage(static_cast<uint32_t>(cell - kCellsPerPage));
        return;
    }
    if (m_connected)
        PressItem(cell);
}

void CDashboardGrid::SetLit(int32_t cell, bool state)
{
    if (!IsCell(cell) || IsLit(cell) == state)
        return;
    // Stored before the trigger is raised, because OnLitChanged reads the state back through
    // IsLit.
    m_lit[Slot(cell)] = state;
    SendNotification(kNotifyLit + static_cast<uint32_t>(cell));
    OnLitChanged(cell);
}

void CDashboardGrid::SetActive(int32_t cell, bool state)
{
    if (!IsCell(cell) || IsActive(cell) == state)
        return;
    m_active[Slot(cell)] = state;
    SendNotification(kNotifyActive + static_cast<uint32_t>(cell));
}

void CDashboardGrid::SetLabel(int32_t cell, const std::string& text)
{
    if (!IsCell(cell) || m_labels[Slot(cell)] == text)
        return;
    m_labels[Slot(cell)] = text;
    SendNotification(kNotifyLabel + static_cast<uint32_t>(cell));
    OnLabelChanged(cell);
}

void CDashboardGrid::SetPage(uint32_t page)
{
    if (page == m_page)
        return;
    // The new page must be stored before the refresh, since the item behind each cell depends on
    // it. There is no upper limit here; cells past the end of the list are for RefreshCell to show
    // as empty.
    m_page = page;
    SendNotification(kNotifyPage);
    MarkPageButtons();
    RefreshPage();
}

void CDashboardGrid::UpdateItem(uint64_t item)
{
    // Computed in 64 bits so that a large page number can't overflow. Items before the page are
    // dropped before the subtraction, which would otherwise wrap. On page 2, item 2 x
    // kCellsPerPage + 3 has offset 3 and refreshes cell 3; an offset of kCellsPerPage lands on a
    // page button and is dropped by IsItemCell.
    const uint64_t first = uint64_t{kCellsPerPage} * m_page;
    if (item < first)
        return;
    const uint64_t offset = item - first;
    if (offset < static_cast<uint64_t>(kCellCount) && IsItemCell(static_cast<int32_t>(offset)))
        RefreshCell(static_cast<int32_t>(offset));
}

void CDashboardGrid::UpdateItem(int32_t index)
{
    // A cast of -1 would give the largest 64-bit number, so negative indices stop here.
    if (index >= 0)
        UpdateItem(static_cast<uint64_t>(index));
}

void CDashboardGrid::ShowCell(int32_t cell, bool active, const std::string& label, bool lit)
{
    // Each setter ignores an unchanged value, so refreshing a cell that still shows the same thing
    // sends nothing.
    SetActive(cell, active);
    SetLabel(cell, label);
    SetLit(cell, lit);
}

void CDashboardGrid::Connect()
{
    m_display = m_engine ? m_engine->GetDashboardDisplay() : nullptr;
    m_programmerPanel = m_engine ? m_engine->GetDashboardProgrammer() : nullptr;
    m_connected = true;
    RefreshPage();
}

void CDashboardGrid::Disconnect()
{
    // Labels, flags, page and open queries keep their last values; only the links to other parts
    // go.
    m_display = nullptr;
    m_programmerPanel = nullptr;
    m_connected = false;
}

void CDashboardGrid::AnswerRecordQuery(int32_t, int32_t)
{
    // The guard keeps a late or repeated answer from switching off a Record mode that was turned
    // on again since.
    if (!IsRecordQueryOpen())
        return;
    SetRecordQuery(false);
    ResetMode(CProgrammerPanel::kRecord);
}

void CDashboardGrid::AnswerLoadQuery(int32_t, int32_t)
{
    if (!IsLoadQueryOpen())
        return;
    SetLoadQuery(false);
    ResetMode(CBaseDashboardProgrammer::kLoad);
}

void CDashboardGrid::SetRecordQuery(bool open)
{
    if (m_recordQuery == open)
        return;
    m_recordQuery = open;
    SendUp(kCommandRecordQuery, open);
}

void CDashboardGrid::SetLoadQuery(bool open)
{
    if (m_loadQuery == open)
        return;
    m_loadQuery = open;
    SendUp(kCommandLoadQuery, open);
}

void CDashboardGrid::SetSelectionMode(bool on)
{
    if (m_selectionMode == on)
        return;
    m_selectionMode = on;
    SendUp(kCommandSelection, on);
    RaiseTrigger(kTriggerSelection, CArgument::CArgumentOfBool(on), nullptr);
}

void CDashboardGrid::SendNotification(uint32_t number)
{
    // Carries only the number, not the new value, which can be asked for with the matching command
    // in OnMacro.
    Emit(ECommand::Notify, Unsigned(number));
}

void CDashboardGrid::SendUp(int32_t command, bool value)
{
    Emit(command, CArgument::CArgumentOfBool(value));
}

void CDashboardGrid::OnLitChanged(int32_t cell)
{
    const CArgument value = Unsigned(static_cast<uint32_t>(cell));
    RaiseTrigger(kTriggerButtonPrimair, CArgument::CArgumentOfBool(IsLit(cell)), &value);
}

void CDashboardGrid::OnLabelChanged(int32_t cell)
{
    const std::string label = GetLabel(cell);
    const CArgument value = Unsigned(static_cast<uint32_t>(cell));
    // An empty label is sent as one space, so the trigger's text is never empty.
    RaiseTrigger(kTriggerWheelLabel, CArgument::CArgumentOfString(label.empty() ? " " : label), &value);
}

void CDashboardGrid::RaiseTrigger(int32_t type, const CArgument& eventValue, const CArgument* triggerValue)
{
    RaiseDashboardTrigger(m_engine, m_sourceKind, type, eventValue, triggerValue);
}

bool CDashboardGrid::IsModeOn(int32_t button) const
{
    // Without a programmer panel every mode counts as off, so a press does the subclass's plain
    // action.
    return m_programmerPanel && m_programmerPanel->GetButton(button);
}

void CDashboardGrid::ResetMode(int32_t button)
{
    if (m_programmerPanel)
        m_programmerPanel->SetButton(button, false);
}

void CDashboardGrid::SendText(const std::string& text, int32_t index0, int32_t index1)
{
    if (m_display)
        m_display->SendText(text, index0, index1);
}

void CDashboardGrid::PushPage(int32_t page)
{
    if (m_display)
        m_display->PushPage(page);
}

void CDashboardGrid::BeepSuccess()
{
    if (m_engine)
        m_engine->BeepSuccess();
}
