/*
 * Runs one key per playback of the kind given at construction. A press arrives by macro or through
 * SetPressed, starts the cell's timer and does nothing more; the action waits for the release,
 * where OnRelease picks it from the mode latched on the programmer dashboard. If Tick finds the
 * cell held until its timer runs out, the playback is released at once and the later key-up is
 * swallowed through the m_handled flag. Connect has to run before a cell can reach its playback,
 * and Disconnect drops the borrowed part pointers, which is why their uses test for null.
 */
#include "engine/dashboards/DashboardPlaybackGrid.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/commandline/CommandLine.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/vocabulary/Command.h"
#include "utils/argument/Argument.h"

#include <cstdio>

namespace {

constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandGetActive = 185;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

// Display pages: cuelist assignment and playback editing.
constexpr int32_t kCuelistPage = 6;
constexpr int32_t kEditPage = 17;

} // namespace

CDashboardPlaybackGrid::CDashboardPlaybackGrid(CEngine* engine, int32_t objectType, int32_t kind)
    : CEnginePart(engine, objectType)
    , m_engine(engine)
    , m_kind(kind)
{
}

// Without an engine the grid stays unconnected, and GetPlayback then answers null for any cell.
void CDashboardPlaybackGrid::Connect()
{
    if (!m_engine)
        return;
    m_display = m_engine->GetDashboardDisplay();
    m_panel = m_engine->GetDashboardProgrammer();
    m_fixtureGrid = m_engine->GetDashboardFixture();
    m_programmer = m_engine->GetProgrammer();
    m_commandLine = m_engine->GetCommandLine();
    m_playbacks = m_engine->GetSelectionPlayback();
    m_cuelists = m_engine->GetSelectionCuelist();
    m_connected = true;
}

void CDashboardPlaybackGrid::Disconnect()
{
    m_display = nullptr;
    m_panel = nullptr;
    m_fixtureGrid = nullptr;
    m_programmer = nullptr;
    m_commandLine = nullptr;
    m_playbacks = nullptr;
    m_cuelists = nullptr;
    m_connected = false;
}

void CDashboardPlaybackGrid::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != GetObjectType())
        return;
    // The cell number is taken over unchecked; SetPressed makes its own range test with IsCell
    // before it indexes an array.
    const auto cell = static_cast<int32_t>(macro.GetValue().GetUnsigned());
    CMacroBatch replies;
    // Replies start as a copy of the request, so the first value still names the cell and the
    // answer goes into the second.
    CMacro reply = macro;
    switch (macro.GetCommand()) {
    case kCommandGetLabel:
        reply.SetValue2(CArgument::CArgumentOfString(GetLabel(cell)));
        replies.Add(reply);
        break;
    case kCommandGetActive:
        reply.SetValue2(CArgument::CArgumentOfBool(IsActive(cell)));
        replies.Add(reply);
        break;
    case kCommandLit:
    case kCommandPressed:
        reply.SetValue2(CArgument::CArgumentOfBool(macro.GetCommand() == kCommandLit ? IsLit(cell) : IsPressed(cell)));
        replies.Add(reply);
        break;
    case kCommandPress:
        SetPressed(cell, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardPlaybackGrid::SendNotification(uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CDashboardPlaybackGrid::SetLit(int32_t cell, bool state)
{
    // Setting the state a cell already has sends nothing, so a notification stands for a real
    // change.
    if (!IsCell(cell) || IsLit(cell) == state)
        return;
    m_lit[static_cast<size_t>(cell)] = state;
    SendNotification(kNotifyLit + static_cast<uint32_t>(cell));
}

// The manager is looked up on each call and not cached, so no pointer to it is held between calls.
// The cast gives null when the slot is empty or holds a part of another type.
CPlaybackControlLink* CDashboardPlaybackGrid::GetPlayback(int32_t cell) const
{
    if (!m_engine || !m_connected)
        return nullptr;
    auto* manager = dynamic_cast<CPlaybackBanksLink*>(m_engine->GetSlotPart(EPartSlot::PlaybackManager));
    return manager ? manager->GetPlayback(m_kind, cell) : nullptr;
}

void CDashboardPlaybackGrid::SetPressed(int32_t cell, bool state)
{
    if (!IsCell(cell) || IsPressed(cell) == state)
        return;
    m_pressed[static_cast<size_t>(cell)] = state;
    // The timer is started on key-up too; that has no effect, since Tick counts down pressed cells
    // and the next press starts it again.
    m_timers[static_cast<size_t>(cell)].Start();
    SendNotification(kNotifyPressed + static_cast<uint32_t>(cell));
    // A cell without a playback has still changed its pressed state and reported it by now; just
    // the action is left out.
    CPlaybackControlLink* playback = GetPlayback(cell);
    if (!playback)
        return;
    if (state) {
        m_handled[static_cast<size_t>(cell)] = false;
        return;
    }
    // A long press has already released the playback, so acting here as well would start it again
    // with Go.
    if (!m_handled[static_cast<size_t>(cell)])
        OnRelease(cell, playback);
}

bool CDashboardPlaybackGrid::IsModeOn(int32_t button) const
{
    return m_panel && m_panel->GetButton(button);
}

void CDashboardPlaybackGrid::ResetMode(int32_t button)
{
    if (m_panel)
        m_panel->SetButton(button, false);
}

// The selection is emptied first, so that the playback becomes its sole entry.
void CDashboardPlaybackGrid::Select(CPlaybackControlLink* playback)
{
    if (!m_playbacks)
        return;
    m_playbacks->Clear();
    m_playbacks->AddPlayback(playback->AsPlayback(), false, true);
}

// The modes are tested in a fixed order and the first one lit wins; with none lit the cell runs
// Go. Release, Knockout and Edit are used up by one cell, while Load, Dump and Shift are not
// switched off here and serve further cells.
void CDashboardPlaybackGrid::OnRelease(int32_t cell, CPlaybackControlLink* playback)
{
    if (IsModeOn(CBaseDashboardProgrammer::kRelease)) {
        playback->Release();
        ResetMode(CBaseDashboardProgrammer::kRelease);
    } else if (IsModeOn(CProgrammerPanel::kRecord)) {
        const int32_t page = m_display ? m_display->GetPage() : 0;
        if (page == kCuelistPage) {
            // With no cuelist selected nothing is assigned and Record stays latched, so the user
            // can select one and press the cell again.
            if (m_cuelists && m_cuelists->GetCount() > 0) {
                playback->AssignCuelist(m_cuelists->GetItem(0));
                ResetMode(CProgrammerPanel::kRecord);
            }
        } else if (playback->GetCuelist()) {
            // The first release on a playback that has a cuelist selects it and opens the query;
            // another release while the query is open answers it with append.
            if (m_fixtureGrid && m_fixtureGrid->IsRecordQueryOpen()) {
                m_fixtureGrid->AnswerRecordQuery(CDashboardGrid::kAppend, -1);
            } else if (m_fixtureGrid) {
                Select(playback);
                m_fixtureGrid->SetRecordQuery(true);
            }
        } else if (m_programmer) {
            // Records a new cuelist, switches Record off and plays the success sound.
            m_programmer->RecordPlayback(playback);
        }
    } else if (IsModeOn(CBaseDashboardProgrammer::kLoad)) {
        if (playback->GetCuelist() && m_fixtureGrid) {
            if (m_fixtureGrid->IsLoadQueryOpen()) {
                m_fixtureGrid->AnswerLoadQuery(CDashboardGrid::kLoad, -1);
            } else {
                // The record query is closed before the load query opens, so the two are not asked
                // at the same time.
                m_fixtureGrid->SetRecordQuery(false);
                Select(playback);
                m_fixtureGrid->SetLoadQuery(true);
            }
        }
    } else if (IsModeOn(CProgrammerPanel::kKnockout)) {
        if (m_programmer)
            m_programmer->KnockoutPlayback(playback);
        ResetMode(CProgrammerPanel::kKnockout);
    } else if (IsModeOn(CBaseDashboardProgrammer::kEdit)) {
        // The selection is set before the page is pushed, so the edit page opens with this
        // playback selected.
        Select(playback);
        if (m_display)
            m_display->PushPage(kEditPage);
        ResetMode(CBaseDashboardProgrammer::kEdit);
    } else if (IsModeOn(CProgrammerPanel::kDump)) {
        Select(playback);
        char text[32];
        // The number is the position within a group of eight: cell 10 of the button grid gives 10
        // % 8 + 1 = 3 and the text "PB3 ". It continues the "DUMP " that the programmer dashboard
        // typed when the mode was switched on.
        std::snprintf(text, sizeof text, "P%c%i ", m_kind == 0 ? 'F' : 'B', cell % 8 + 1);
        if (m_commandLine)
            m_commandLine->AddText(text);
    } else if (IsModeOn(CProgrammerPanel::kShift)) {
        playback->GoBack();
    } else {
        playback->Go();
    }
}

void CDashboardPlaybackGrid::Tick(double seconds)
{
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        if (IsPressed(cell) && m_timers[static_cast<size_t>(cell)].CountDown(seconds))
            OnLongPress(cell);
}

// Marks the cell as handled after releasing the playback, so that the key-up which follows does
// not reach OnRelease.
void CDashboardPlaybackGrid::OnLongPress(int32_t cell)
{
    CPlaybackControlLink* playback = GetPlayback(cell);
    if (!playback)
        return;
    playback->Release();
    m_handled[static_cast<size_t>(cell)] = true;
}
