/*
 * Turns presses of the selection buttons into steps of the fixture selection. A press arrives
 * either as a macro or as a direct call, and both end in SetPressed, which stores the state,
 * notifies, and then, while connected, acts on the selection and raises the show-control trigger.
 * Queries for the lit and pressed states are answered from the stored state and change nothing.
 */
#include "engine/dashboards/DashboardSelection.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

namespace {

constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;
// The button number is added to this base, so button 2 notifies as 702.
constexpr uint32_t kNotifyPressed = 700;
// "ButtonPrimair" .. "ButtonQuadruple" for buttons 0..3, "Unknown" beyond.
constexpr int32_t kButtonPrimair = 23;
constexpr int32_t kUnknownTrigger = 113;

} // namespace

CDashboardSelection::CDashboardSelection(CEngine* engine)
    : CEnginePart(engine, EObjectType::DashboardSelection)
    , m_engine(engine)
{
}

void CDashboardSelection::Connect()
{
    m_selection = m_engine ? m_engine->GetSelectionFixture() : nullptr;
    m_panel = m_engine ? m_engine->GetDashboardProgrammer() : nullptr;
    m_connected = true;
}

void CDashboardSelection::Disconnect()
{
    m_selection = nullptr;
    m_panel = nullptr;
    m_connected = false;
}

void CDashboardSelection::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::DashboardSelection)
        return;
    const int32_t button = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    switch (macro.GetCommand()) {
    case kCommandLit:
    case kCommandPressed: {
        // The reply starts as a copy of the query, so it keeps the command and button number and
        // only its second value is replaced.
        CMacro answer = macro;
        answer.SetValue2(
            CArgument::CArgumentOfBool(macro.GetCommand() == kCommandLit ? IsLit(button) : IsPressed(button)));
        replies.Add(answer);
        break;
    }
    case kCommandPress:
        SetPressed(button, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardSelection::SetPressed(int32_t button, bool state)
{
    // A repeat of the stored state stops here, so a second press without a release between them
    // does not step the selection twice.
    if (!IsButton(button) || IsPressed(button) == state)
        return;
    // The qualified call stores the state; an unqualified one would call this override again
    // without end.
    CBaseDashboardSelection::SetPressed(button, state);
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPressed + static_cast<uint32_t>(button)));
    if (!m_connected)
        return;
    // Only the press acts, and it does so before the trigger is raised. A release goes straight to
    // the trigger.
    if (state)
        Act(button);
    // The held flag tells a press from a release; the lamps never change.
    const int32_t type = button < 4 ? kButtonPrimair + button : kUnknownTrigger;
    RaiseDashboardTrigger(m_engine, DashboardSource::kSelection, type, CArgument::CArgumentOfBool(state));
}

void CDashboardSelection::Act(int32_t button)
{
    if (!m_selection)
        return;
    // Shift is read at the moment of the press, and counts as off when there is no panel.
    const bool shift = m_panel && m_panel->GetButton(CProgrammerPanel::kShift);
    switch (button) {
    case 0:
        if (shift)
            m_selection->SelectFirstFixture();
        else
            m_selection->Previous();
        break;
    case 1:
        if (shift)
            m_selection->SelectLastFixture();
        else
            m_selection->Next();
        break;
    case 2:
        m_selection->SelectAll();
        break;
    case 3:
        m_selection->Clear();
        break;
    default:
        break;
    }
}
