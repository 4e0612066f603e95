/*
 * Connects one playback to its four buttons and four levels on a bank. Input arrives as macros or
 * direct calls, is stored, notified, passed to the playback and raised as show-control triggers.
 * In the other direction Refresh reads the playback and sends only what differs from the stored
 * copy. Tick must run regularly, as it detects long presses; a long press sets a handled flag that
 * keeps the following release from acting as well. The programmer's modes can redirect a button
 * from its assigned function to an action on the playback.
 */
#include "engine/dashboards/DashboardPlayback.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/commandline/CommandLine.h"
#include "engine/cues/Cuelist.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardLinks.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionPlayback.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kCommandGetLabel = 15;
constexpr int32_t kCommandGetState = 62;
constexpr int32_t kCommandGetLevel = 137;
constexpr int32_t kCommandSetLevel = 138;
constexpr int32_t kCommandGetIndex = 186;
constexpr int32_t kCommandCueNumber = 230;
constexpr int32_t kCommandLit = 488;
constexpr int32_t kCommandPressed = 489;
constexpr int32_t kCommandPress = 490;

// Show-control trigger types.
constexpr int32_t kTriggerState = 1;
// The button or level index is added to these two numbers: button 3 raises type 26, level 3 raises
// type 30, so the two ranges do not overlap.
constexpr int32_t kTriggerButtonPrimair = 23;
constexpr int32_t kTriggerLevelPrimair = 27;
constexpr int32_t kTriggerPickup = 35;

// The button functions a long press releases on.
constexpr int32_t kFunctionGoPlus = 2;
constexpr int32_t kFunctionGoMinus = 3;

// Display pages: cuelist assignment and playback editing.
constexpr int32_t kCuelistPage = 6;
constexpr int32_t kEditPage = 17;

CArgument Unsigned(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

} // namespace

CDashboardPlayback::CDashboardPlayback(CDashboardBank* bank, CEngine* engine, int32_t kind, int32_t position)
    : CEnginePart(bank, kind == 0 ? EObjectType::DashboardPlaybackFader : EObjectType::DashboardPlaybackButton)
    , CBaseDashboardPlayback(kind)
    , m_bank(bank)
    , m_engine(engine)
    , m_position(position)
{
    if (!engine)
        return;
    // These parts are read once, so the engine must already hold them when the dashboard is built;
    // one that is null now stays null. The methods below therefore check each before use.
    m_panel = engine->GetDashboardProgrammer();
    m_display = engine->GetDashboardDisplay();
    m_fixtureGrid = engine->GetDashboardFixture();
    m_programmer = engine->GetProgrammer();
    m_commandLine = engine->GetCommandLine();
    m_playbacks = engine->GetSelectionPlayback();
    m_cuelists = engine->GetSelectionCuelist();
}

// Label and state belong to the whole playback, and their answers replace the first value. Level,
// lit and pressed answers go into the second value, so that the first still names the element
// asked for.
void CDashboardPlayback::OnMacro(const CMacro& macro)
{
    const uint32_t first = macro.GetValue().GetUnsigned();
    const auto element = static_cast<int32_t>(first);
    CMacroBatch replies;
    CMacro reply = macro;
    switch (macro.GetCommand()) {
    case kCommandGetLabel:
        reply.SetValue(CArgument::CArgumentOfString(GetLabel()));
        replies.Add(reply);
        break;
    case kCommandGetState:
        reply.SetValue(CArgument::CArgumentOfPlayState(static_cast<uint32_t>(GetState())));
        replies.Add(reply);
        break;
    case kCommandGetLevel:
        reply.SetValue2(CArgument::CArgumentOfFloat(GetLevel(element)));
        replies.Add(reply);
        break;
    case kCommandSetLevel:
        SetLevel(element, macro.GetValue2().GetFloat());
        break;
    case kCommandLit:
    case kCommandPressed:
        reply.SetValue2(
            CArgument::CArgumentOfBool(macro.GetCommand() == kCommandLit ? IsLit(element) : IsPressed(element)));
        replies.Add(reply);
        break;
    case kCommandPress:
        SetPressed(element, macro.GetValue2().GetBool());
        break;
    default:
        break;
    }
    if (replies.GetCount() > 0)
        SendBatch(replies);
}

void CDashboardPlayback::SendNotification(uint32_t number)
{
    EmitIndexed(m_position, ECommand::Notify, Unsigned(number));
}

int32_t CDashboardPlayback::GetBankIndex() const
{
    return m_bank ? m_bank->GetBankIndex() : 0;
}

bool CDashboardPlayback::IsModeOn(int32_t button) const
{
    return m_panel && m_panel->GetButton(button);
}

void CDashboardPlayback::ResetMode(int32_t button)
{
    if (m_panel)
        m_panel->SetButton(button, false);
}

void CDashboardPlayback::RunFunction(int32_t button, bool down)
{
    if (!m_playback)
        return;
    // Shift is read at each call, so a button's down and up can run with different Shift states.
    const bool shift = IsModeOn(CProgrammerPanel::kShift);
    switch (button) {
    case 0:
        m_playback->ButtonPrimary(down, shift);
        break;
    case 1:
        m_playback->ButtonSecondary(down, shift);
        break;
    case 2:
        m_playback->ButtonTertiary(down, shift);
        break;
    case 3:
        m_playback->ButtonQuadruple(down, shift);
        break;
    default:
        break;
    }
}

// A repeated state is dropped, so one press acts once. Notification and trigger go out even when
// no playback is assigned; only the action in between needs one.
void CDashboardPlayback::SetPressed(int32_t button, bool state)
{
    if (!IsButton(button) || IsPressed(button) == state)
        return;
    m_pressed[static_cast<size_t>(button)] = state;
    m_timers[static_cast<size_t>(button)].Start();
    SendNotification(kNotifyPressed + static_cast<uint32_t>(button));
    if (m_playback) {
        switch (button) {
        case 0:
            if (state) {
                // Clears what an earlier long press left behind. If this press becomes a long one,
                // OnLongPress sets the flag again and the release skips the function's up call.
                m_handled = false;
                RunFunction(0, true);
            } else if (!m_handled) {
                RunFunction(0, false);
            }
            break;
        case 1:
            OnModeButton(state);
            break;
        case 2:
            // In these three modes the third button works like the second one and acts on release.
            // Otherwise its function runs on the press only, and no up call follows.
            if (IsModeOn(CBaseDashboardProgrammer::kRelease) || IsModeOn(CBaseDashboardProgrammer::kEdit) ||
                IsModeOn(CBaseDashboardProgrammer::kRename))
                OnModeButton(state);
            else if (state)
                RunFunction(2, true);
            break;
        case 3:
            if (state)
                RunFunction(3, true);
            break;
        default:
            break;
        }
    }
    RaiseButtonTrigger(button);
}

void CDashboardPlayback::SelectPlayback()
{
    if (!m_playbacks || !m_playback)
        return;
    m_playbacks->Clear();
    m_playbacks->AddPlayback(m_playback->AsPlayback(), false, true);
}

// The press only clears the handled flag; the action follows on release, which leaves time for a
// long press to take over. The modes are tested in a fixed order and the first one on wins: with
// Release and Edit both on, the playback is released and Edit stays on. With no mode on, the
// second button's function runs with its up call.
void CDashboardPlayback::OnModeButton(bool state)
{
    if (state) {
        m_handled = false;
        return;
    }
    if (m_handled || !m_playback)
        return;
    if (IsModeOn(CBaseDashboardProgrammer::kRelease)) {
        m_playback->Release();
        ResetMode(CBaseDashboardProgrammer::kRelease);
    } else if (IsModeOn(CProgrammerPanel::kRecord)) {
        RecordMode();
    } else if (IsModeOn(CBaseDashboardProgrammer::kLoad)) {
        LoadIntoProgrammer();
    } else if (IsModeOn(CProgrammerPanel::kKnockout)) {
        if (m_programmer)
            m_programmer->KnockoutPlayback(m_playback);
        ResetMode(CProgrammerPanel::kKnockout);
    } else if (IsModeOn(CBaseDashboardProgrammer::kEdit)) {
        SelectPlayback();
        if (m_display) {
            m_display->SetSelection(GetKind(), m_position);
            m_display->PushPage(kEditPage);
        }
        ResetMode(CBaseDashboardProgrammer::kEdit);
    } else if (IsModeOn(CBaseDashboardProgrammer::kRename)) {
        SelectPlayback();
        // The display gets kind and bank in one number, fader banks positive and button banks
        // negative: bank index 2 becomes 3 or -3. Adding 1 first is needed because index 0 would
        // have no sign to tell the kinds apart.
        const int32_t bank = GetBankIndex() + 1;
        if (m_display)
            m_display->SendText("playback", GetKind() == 0 ? bank : -bank, m_position);
        ResetMode(CBaseDashboardProgrammer::kRename);
    } else if (IsModeOn(CProgrammerPanel::kDump)) {
        SelectPlayback();
        char text[48];
        // Bank and position are written counting from 1: a fader playback in bank index 0 at
        // position 4 gives "PF1.5 ". The trailing space separates it from text added later. Dump
        // mode is left on here.
        std::snprintf(text, sizeof text, "P%c%i.%i ", GetKind() == 0 ? 'F' : 'B', GetBankIndex() + 1,
                      m_position + 1);
        if (m_commandLine)
            m_commandLine->AddText(text);
    } else {
        RunFunction(1, false);
    }
}

// Called only from OnModeButton, which has checked that a playback is set. The cuelist page
// assigns the first selected cuelist instead of recording. Where nothing can be done, with no
// cuelist selected or an empty programmer, Record mode stays on.
void CDashboardPlayback::RecordMode()
{
    const int32_t page = m_display ? m_display->GetPage() : 0;
    if (page == kCuelistPage) {
        if (m_cuelists && m_cuelists->GetCount() > 0) {
            m_playback->AssignCuelist(m_cuelists->GetItem(0));
            ResetMode(CProgrammerPanel::kRecord);
        }
        return;
    }
    if (!m_programmer || m_programmer->IsEmpty())
        return;
    if (!m_playback->GetCuelist()) {
        // Records a new cuelist, switches Record off and plays the success sound.
        m_programmer->RecordPlayback(m_playback);
        return;
    }
    if (!m_fixtureGrid)
        return;
    // Away from page 0 the query is opened and answered with Append in one go. On page 0 the first
    // press only opens it, and a further press while it is open gives the Append answer.
    if (page != 0) {
        SelectPlayback();
        m_fixtureGrid->SetRecordQuery(true);
        m_fixtureGrid->AnswerRecordQuery(CDashboardGrid::kAppend, -1);
    } else if (m_fixtureGrid->IsRecordQueryOpen()) {
        m_fixtureGrid->AnswerRecordQuery(CDashboardGrid::kAppend, -1);
    } else {
        SelectPlayback();
        m_fixtureGrid->SetRecordQuery(true);
    }
}

// A cuelist with fewer than two cues leaves no choice, so index 0 is loaded at once and Load mode
// ends. With two or more, the first press opens the load query on the fixture grid and a press
// while it is open answers it.
void CDashboardPlayback::LoadIntoProgrammer()
{
    CCuelistLink* cuelist = m_playback->GetCuelist();
    if (!cuelist)
        return;
    if (cuelist->GetCount() < 2) {
        if (m_programmer)
            m_programmer->LoadCueAt(cuelist, 0);
        ResetMode(CBaseDashboardProgrammer::kLoad);
        return;
    }
    if (!m_fixtureGrid)
        return;
    if (m_fixtureGrid->IsLoadQueryOpen()) {
        m_fixtureGrid->AnswerLoadQuery(CDashboardGrid::kLoad, -1);
    } else {
        // Closes the record query first, so that the grid does not have both questions open.
        m_fixtureGrid->SetRecordQuery(false);
        SelectPlayback();
        m_fixtureGrid->SetLoadQuery(true);
    }
}

void CDashboardPlayback::Tick(double seconds)
{
    // The pressed test comes first, so the timer of a released button is not counted down.
    for (int32_t button = 0; button < kButtonCount; ++button)
        if (IsPressed(button) && m_timers[static_cast<size_t>(button)].CountDown(seconds))
            OnLongPress(button);
}

// Acts only on buttons assigned Go+ or Go-. With Go+ on button 0, the press runs the function's
// down call, holding it releases the playback, and letting go does nothing more. Buttons with
// other functions keep their normal release.
void CDashboardPlayback::OnLongPress(int32_t button)
{
    if (!m_playback)
        return;
    const int32_t function = m_playback->GetButtonFunction(button);
    if (function != kFunctionGoPlus && function != kFunctionGoMinus)
        return;
    m_playback->Release();
    m_handled = true;
}

void CDashboardPlayback::SetLevel(int32_t level, float value)
{
    // A value that is not a number is refused here, because it would compare unequal to the stored
    // level each time and count as a change. Other values are limited, so 1.5 is stored as 1.
    if (!IsLevel(level) || std::isnan(value))
        return;
    value = std::clamp(value, -1.0f, 1.0f);
    float& stored = m_levels[static_cast<size_t>(level)];
    // This also ends the circle between Refresh and SetLevel: the level is stored before the
    // playback is told, so a refresh that reads the same level back stops here.
    if (stored == value)
        return;
    stored = value;
    SendNotification(kNotifyLevel + static_cast<uint32_t>(level));
    if (m_playback) {
        switch (level) {
        case 0:
            m_playback->SetLevel(value);
            break;
        case 1:
            m_playback->SetSpeed(value);
            break;
        case 2:
            m_playback->SetAttack(value);
            break;
        default:
            m_playback->SetFxRate(value);
            break;
        }
    }
    RaiseLevelTrigger(level);
}

void CDashboardPlayback::SetPickup(bool state)
{
    if (m_pickup == state)
        return;
    m_pickup = state;
    RaisePickupTrigger();
}

// The pointer is kept and used by later presses and ticks, so it has to be replaced or set to null
// before the playback goes away. Pickup is switched off for each newly set playback.
void CDashboardPlayback::SetPlayback(CPlaybackControlLink* playback)
{
    if (playback == m_playback)
        return;
    m_playback = playback;
    Refresh();
    SetPickup(false);
}

void CDashboardPlayback::Refresh()
{
    // Without a playback nothing is read and the stored values stay as they were.
    if (!m_playback)
        return;
    const std::string label = m_playback->GetLabel();
    if (label != m_label) {
        m_label = label;
        EmitIndexed(m_position, kCommandGetLabel, CArgument::CArgumentOfString(label));
    }
    CCuelistLink* cuelist = m_playback->GetCuelist();
    const int32_t state = cuelist ? m_playback->GetState() : kUnknown;
    if (state != m_state) {
        // Stored before the trigger is raised, because RaiseStateTrigger reads the state from this
        // field.
        m_state = state;
        SendNotification(kNotifyState);
        RaiseStateTrigger();
    }
    // Going through SetLevel gives notification and trigger for a changed level; it also hands the
    // limited value back to the playback.
    SetLevel(0, m_playback->GetLevel());
    SetLevel(1, m_playback->GetSpeed());
    SetLevel(2, m_playback->GetAttack());
    SetLevel(3, m_playback->GetFxRate());
    const int32_t count = cuelist ? static_cast<int32_t>(cuelist->GetCount()) : 0;
    if (count != m_cueCount) {
        m_cueCount = count;
        EmitIndexed(m_position, ECommand::GetCount, Unsigned(static_cast<uint32_t>(count)));
    }
    const int32_t index = cuelist ? cuelist->GetCurrentIndex() : 0;
    if (index != m_cueIndex) {
        m_cueIndex = index;
        EmitIndexed(m_position, kCommandGetIndex, Unsigned(static_cast<uint32_t>(index)));
    }
    const CCueNumber number = m_playback->GetCueNumber();
    // Both parts are compared, since neighbouring cues such as 1.5 and 1.6 differ in the minor
    // part only.
    if (number.GetMajor() != m_cueNumber.GetMajor() || number.GetMinor() != m_cueNumber.GetMinor()) {
        m_cueNumber = number;
        EmitIndexed(m_position, kCommandCueNumber, CArgument::CArgumentOfCueNumber(number));
    }
}

int32_t CDashboardPlayback::PlaybackSource() const
{
    return GetKind() == 0 ? DashboardSource::kPlaybackFader : DashboardSource::kPlaybackButton;
}

int32_t CDashboardPlayback::GridSource() const
{
    return GetKind() == 0 ? DashboardSource::kPlaybackFaderGrid : DashboardSource::kPlaybackButtonGrid;
}

// Raises the event twice: for the playback dashboard with the position in its bank, and for the
// playback grid with a cell number.
void CDashboardPlayback::RaiseButtonTrigger(int32_t button)
{
    const CArgument event = CArgument::CArgumentOfBool(IsPressed(button));
    const CArgument position = Unsigned(static_cast<uint32_t>(m_position));
    RaiseDashboardTrigger(m_engine, PlaybackSource(), kTriggerButtonPrimair + button, event, &position);
    // Eight playbacks a bank are laid out over 64 cells: bank index 9, position 3 is number 75 and
    // lands on cell 11. Adding 64 before the second modulo keeps the cell in 0..63 for a negative
    // bank index too: -8 becomes 56. The index is widened before multiplying so that a large one
    // cannot overflow.
    const int64_t number = int64_t{GetBankIndex()} * 8 + m_position;
    const CArgument cell = Unsigned(static_cast<uint32_t>(((number % 64) + 64) % 64));
    RaiseDashboardTrigger(m_engine, GridSource(), kTriggerButtonPrimair + button, event, &cell);
}

void CDashboardPlayback::RaiseLevelTrigger(int32_t level)
{
    if (!m_engine || !m_engine->CanRaiseTriggers())
        return;
    CArgument event = CArgument::CArgumentOfFloat(GetLevel(level));
    // The effect rate can run below zero, so its event carries -1 as the lower end of the range.
    if (level == 3)
        event.SetMinimum(-1.0f);
    const CArgument position = Unsigned(static_cast<uint32_t>(m_position));
    RaiseDashboardTrigger(m_engine, PlaybackSource(), kTriggerLevelPrimair + level, event, &position);
    const int64_t number = int64_t{GetBankIndex()} * 8 + m_position;
    const CArgument cell = Unsigned(static_cast<uint32_t>(((number % 64) + 64) % 64));
    RaiseDashboardTrigger(m_engine, GridSource(), kTriggerLevelPrimair + level, event, &cell);
}

// Raised for the playback dashboard only; unlike buttons and levels, state and pickup have no grid
// event.
void CDashboardPlayback::RaiseStateTrigger()
{
    const CArgument position = Unsigned(static_cast<uint32_t>(m_position));
    RaiseDashboardTrigger(m_engine, PlaybackSource(), kTriggerState,
                          CArgument::CArgumentOfPlayState(static_cast<uint32_t>(m_state)), &position);
}

void CDashboardPlayback::RaisePickupTrigger()
{
    const CArgument position = Unsigned(static_cast<uint32_t>(m_position));
    RaiseDashboardTrigger(m_engine, PlaybackSource(), kTriggerPickup, CArgument::CArgumentOfBool(m_pickup),
                          &position);
}

// Raises the present button and level values whether or not they changed; state and pickup are not
// included.
void CDashboardPlayback::RaiseAllTriggers()
{
    for (int32_t button = 0; button < kButtonCount; ++button)
        RaiseButtonTrigger(button);
    for (int32_t level = 0; level < kLevelCount; ++level)
        RaiseLevelTrigger(level);
}
