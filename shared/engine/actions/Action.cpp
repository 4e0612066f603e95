/*
 * Holds one trigger and an ordered list of tasks, and runs the tasks when an event matches the
 * trigger. Events reach OnEvent directly, from Fire or, for touch panel actions, through a locked
 * queue that Tick empties; Execute then marks the action active and hands the value to the tasks
 * in order. OnMacro turns macros into calls of the setters and replies, and changes are announced
 * through Emit under the action's address. WriteXml and ReadXml carry the state to and from the
 * show, including task elements for which no class exists.
 */
#include "engine/actions/Action.h"

#include "engine/Macro.h"
#include "engine/actions/ActionCueOwner.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskAction.h"
#include "engine/actions/ActionTaskActionlist.h"
#include "engine/actions/ActionTaskDashboardBank.h"
#include "engine/actions/ActionTaskDashboardCommand.h"
#include "engine/actions/ActionTaskDashboardFixtureGrid.h"
#include "engine/actions/ActionTaskDashboardGroupGrid.h"
#include "engine/actions/ActionTaskDashboardMaster.h"
#include "engine/actions/ActionTaskDashboardMenu.h"
#include "engine/actions/ActionTaskDashboardPaletteGrid.h"
#include "engine/actions/ActionTaskDashboardPlayback.h"
#include "engine/actions/ActionTaskDashboardPlaybackButtonGrid.h"
#include "engine/actions/ActionTaskDashboardPlaybackFaderGrid.h"
#include "engine/actions/ActionTaskDashboardProgrammer.h"
#include "engine/actions/ActionTaskDashboardSelection.h"
#include "engine/actions/ActionTaskDashboardTempo.h"
#include "engine/actions/ActionTaskGroup.h"
#include "engine/actions/ActionTaskGpi.h"
#include "engine/actions/ActionTaskGpo.h"
#include "engine/actions/ActionTaskLed.h"
#include "engine/actions/ActionTaskDmx.h"
#include "engine/actions/ActionTaskMidi.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/actions/ActionTaskPalette.h"
#include "engine/actions/ActionTaskPattern.h"
#include "engine/actions/ActionTaskPlayback.h"
#include "engine/actions/ActionTaskSpecial.h"
#include "engine/actions/ActionTaskSerialPort.h"
#include "engine/actions/ActionTaskProgrammer.h"
#include "engine/actions/ActionTaskTempo.h"
#include "engine/actions/ActionTaskTimecode.h"
#include "engine/actions/ActionTaskUdp.h"
#include "engine/actions/ActionTaskSelection.h"
#include "engine/actions/ActionTaskUniverse.h"
#include "engine/actions/Actionlist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/actions/ActionNames.h"
#include "utils/log/LogMessage.h"
#include "utils/midi/MidiKey.h"
#include "utils/system/MutexLock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/time/Timecode.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kLogSource = "Action";
constexpr int kExecutionLogLevel = 3;

namespace Source
{
// The source kinds of an actionlist that SetDefaultTrigger tells apart. A kind that is not named
// here leaves the trigger as it was constructed.
enum : std::int32_t
{
    TouchPanel = 0,
    DmxInput = 1,
    ArtNet = 2,
    Midi = 3,
    Gpi = 6,
    Udp = 7,
    Serial = 9,
    Timecode = 10,
    DashboardMaster = 11,
    DashboardPlaybackFader = 18,
    DashboardPlaybackFaderGrid = 19,
    DashboardPlaybackButton = 20,
    DashboardPlaybackButtonGrid = 21,
    DashboardPlaybackGlobal = 22,
    PlaybackFader = 26,
    PlaybackButton = 27,
    Unknown = 30,
};
}

constexpr std::int32_t kTypeDummy = 13;
constexpr std::int32_t kTriggerLevelPrimair = 27;
constexpr std::int32_t kTriggerButtonSecundair = 24;
constexpr std::int32_t kTriggerGoForward = 107;

// Element types the touch panel shows as faders: their actions follow every change.
bool IsFaderType(std::int32_t type)
{
    return (type >= 3 && type <= 6) || type == 8 || type == 9;
}

std::int32_t SourceKindOf(const CActionlist* actionlist)
{
    // Without an actionlist the kind is Unknown, which still gives the trigger a type of its own
    // in SetDefaultTrigger.
    return actionlist ? actionlist->GetSourceKind() : Source::Unknown;
}

} // namespace

// The links may be null; the trigger then gets a null clock. The default trigger depends on the
// source kind of the list, so the list must be able to give its kind while the action is being
// built.
CAction::CAction(CActionlist* actionlist, const CActionLinks* links)
    : CEnginePart(actionlist, EObjectType::Action)
    , m_actionlist(actionlist)
    , m_links(links)
    , m_trigger(links ? links->clock : nullptr)
{
    const std::int32_t sourceKind = SourceKindOf(actionlist);
    m_trigger.SetSourceKind(sourceKind);
    SetDefaultTrigger(sourceKind);
}

// An action of a cue gets no default trigger, because it has no actionlist to take a source kind
// from. It gets no mutex either, so QueueEvent ignores events for it and Tick has no queue to
// empty.
CAction::CAction(CEnginePart* cue, const CActionCueOwner* owner, const CActionLinks* links)
    : CEnginePart(cue, EObjectType::CueAction)
    , m_cue(owner)
    , m_links(links)
    , m_trigger(links ? links->clock : nullptr)
{
}

// Others are told to let go of the action while its tasks still exist: first the lender of its
// links, then the selection, then the manager. The manager is told only about an action still in
// its actionlist, so a cue's action or one that has left its list skips that step.
CAction::~CAction()
{
    if (m_lender)
        m_lender->ReturnLinks(this);
    if (m_links && m_links->deselect)
        m_links->deselect(this);
    if (CActionManager* manager = GetActionManager(); manager && m_actionlist && !m_leftActionlist)
        manager->ForgetAction(this);
    m_mutex.reset();
    // Reaches listeners only while the action still has an address; Emit drops it once the action
    // has left its list.
    NotifyAction(NOTIFY_RELEASE);
    // Each task is taken off the list before it is destroyed, so whatever its destructor reaches
    // cannot find a half-destroyed task through GetTask or GetTaskIndex.
    while (!m_tasks.empty()) {
        std::unique_ptr<CActionTask> task = std::move(m_tasks.back());
        m_tasks.pop_back();
        task.reset();
    }
}

// Sets just the parts of the trigger that the source kind calls for. It writes to the trigger
// directly instead of going through SetFlank, SetTriggerType or SetTriggerValue, so a newly built
// action sends no notifications and is not marked as modified by its defaults.
void CAction::SetDefaultTrigger(std::int32_t sourceKind)
{
    switch (sourceKind) {
    case Source::TouchPanel:
        m_trigger.SetType(TriggerType::Unsigned);
        // The mutex also serves as the mark of an action that queues its events: QueueEvent,
        // NeedsTick and Tick all test it. Creating it changes what NeedsTick answers, which is why
        // the generation moves here although no task was added.
        m_mutex = std::make_unique<CMutex>();
        s_taskSetGeneration.fetch_add(1, std::memory_order_relaxed);
        // Both buffers get the full room because Tick swaps them. With the limit in QueueEvent,
        // neither vector has to grow while the lock is held.
        m_queue.reserve(kMaxQueued);
        m_draining.reserve(kMaxQueued);
        break;
    case Source::DmxInput:
    case Source::ArtNet:
        m_trigger.SetFlank(TriggerFlank::Change);
        m_trigger.SetType(TriggerType::Channel);
        m_trigger.SetValue(CArgument::CArgumentOfUnsigned(1));
        break;
    case Source::Midi: {
        CMidiKey key;
        key.Reset();
        m_trigger.SetMidiAddress(key);
        break;
    }
    case Source::Gpi:
        m_trigger.SetType(TriggerType::Channel);
        m_trigger.SetValue(CArgument::CArgumentOfUnsigned(1));
        break;
    case Source::Udp:
    case Source::Serial:
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::Timecode: {
        m_trigger.SetType(TriggerType::TC);
        m_trigger.SetFlank(TriggerFlank::Change);
        // The trigger starts at the current time code when the links can supply one, otherwise at
        // a default time code.
        const CTimecode now = m_links && m_links->currentTimecode ? m_links->currentTimecode() : CTimecode();
        m_trigger.SetValue(CArgument::CArgumentOfTimecode(now));
        break;
    }
    case Source::DashboardMaster:
        m_trigger.SetType(kTriggerLevelPrimair);
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::DashboardPlaybackFader:
    case Source::DashboardPlaybackFaderGrid:
        m_trigger.SetType(kTriggerLevelPrimair);
        m_trigger.SetValue(CArgument::CArgumentOfUnsigned(0));
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::DashboardPlaybackButton:
    case Source::DashboardPlaybackButtonGrid:
    case Source::DashboardPlaybackGlobal:
        m_trigger.SetType(kTriggerButtonSecundair);
        m_trigger.SetValue(CArgument::CArgumentOfUnsigned(0));
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::PlaybackFader:
        m_trigger.SetType(TriggerType::Intensity);
        m_trigger.SetValue(CArgument::CArgumentOfCueNumber(CCueNumber(1, 1)));
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::PlaybackButton:
        m_trigger.SetType(kTriggerGoForward);
        m_trigger.SetValue(CArgument::CArgumentOfCueNumber(CCueNumber(1, 1)));
        m_trigger.SetFlank(TriggerFlank::Change);
        break;
    case Source::Unknown:
        m_trigger.SetType(TriggerType::Unsigned);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Addressing and reports

std::int32_t CAction::GetIndex() const
{
    // Positions count from 0. A cue's action is at position 0 of its cue; an action that has left
    // its list, or has no owner, gives -1.
    if (m_actionlist)
        return m_leftActionlist ? -1 : m_actionlist->GetActionIndex(this);
    return m_cue ? 0 : -1;
}

// Finds the two indexes under which the action's reports go out: list and action, or cuelist and
// cue. The third action of the first list has the address 0, 2. On false the indexes must not be
// used, since one of them may already have been written.
bool CAction::GetAddress(std::int32_t& index0, std::int32_t& index1) const
{
    // The second index is looked for only under a first one: an action
    // whose list or cuelist has gone is not searched for in it.
    if (m_leftActionlist)
        return false;
    if (m_actionlist) {
        index0 = m_actionlist->GetIndex();
        index1 = index0 >= 0 ? m_actionlist->GetActionIndex(this) : -1;
    } else if (m_cue) {
        index0 = m_cue->GetCuelistIndex();
        index1 = index0 >= 0 ? m_cue->GetCueIndex() : -1;
    } else {
        return false;
    }
    return index0 >= 0 && index1 >= 0;
}

CActionManager* CAction::GetActionManager() const
{
    return m_links ? m_links->manager : nullptr;
}

// Sends a report under the action's address and drops it silently when there is none. Setters can
// therefore be called on an action that is not in a list, or no longer in one, without checking
// first.
void CAction::Emit(std::int32_t command, const CArgument& value)
{
    std::int32_t index0 = -1;
    std::int32_t index1 = -1;
    if (GetAddress(index0, index1))
        EmitIndexed2(index0, index1, command, value);
}

void CAction::NotifyAction(std::uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CAction::Touched()
{
    m_modified = true;
}

std::int32_t CAction::TaskObjectType() const
{
    // The same task classes serve both kinds of action; this type is what tells a cue's task from
    // an actionlist's task when OnMacro sorts macros.
    return m_cue ? EObjectType::CueActionTask : EObjectType::ActionTask;
}

// ---------------------------------------------------------------------------
// Tasks

std::unique_ptr<CActionTask> CAction::CreateTask(std::int32_t kind)
{
    // Gives null for a kind without a class, so a caller must test the result. The new task is not
    // in the list yet; AddTask puts it there and takes care of the limit and the reports.
    const std::int32_t type = TaskObjectType();
    switch (kind) {
    case TaskKind::Selection:
        return std::make_unique<CActionTaskSelection>(this, type);
    case TaskKind::Action:
        return std::make_unique<CActionTaskAction>(this, type);
    case TaskKind::Actionlist:
        return std::make_unique<CActionTaskActionlist>(this, type);
    case TaskKind::Group:
        return std::make_unique<CActionTaskGroup>(this, type);
    case TaskKind::Universe:
        return std::make_unique<CActionTaskUniverse>(this, type);
    case TaskKind::Programmer:
        return std::make_unique<CActionTaskProgrammer>(this, type);
    case CActionTaskTimecode::kKind:
        return std::make_unique<CActionTaskTimecode>(this, type);
    case CActionTaskMidi::kKind:
        return std::make_unique<CActionTaskMidi>(this, type);
    case CActionTaskTempo::kKind:
        return std::make_unique<CActionTaskTempo>(this, type);
    case CActionTaskGpo::kKind:
        return std::make_unique<CActionTaskGpo>(this, type);
    case CActionTaskLed::kKind:
        return std::make_unique<CActionTaskLed>(this, type);
    case CActionTaskSerialPort::kKind:
        return std::make_unique<CActionTaskSerialPort>(this, type);
    case CActionTaskGpi::kKind:
        return std::make_unique<CActionTaskGpi>(this, type);
    case CActionTaskDmx::kKind:
        return std::make_unique<CActionTaskDmx>(this, type);
    case CActionTaskOsc::kKind:
        return std::make_unique<CActionTaskOsc>(this, type);
    case CActionTaskUdp::kKind:
        return std::make_unique<CActionTaskUdp>(this, type);
    case CActionTaskDashboardPlayback::kKindFader:
    case CActionTaskDashboardPlayback::kKindButton:
    case CActionTaskDashboardPlayback::kKindGlobal:
        // This class covers three kinds, so it is told which one it stands for; the bank and
        // playback tasks below work the same way with two.
        return std::make_unique<CActionTaskDashboardPlayback>(this, type, kind);
    case CActionTaskDashboardPlaybackFaderGrid::kKind:
        return std::make_unique<CActionTaskDashboardPlaybackFaderGrid>(this, type);
    case CActionTaskDashboardPlaybackButtonGrid::kKind:
        return std::make_unique<CActionTaskDashboardPlaybackButtonGrid>(this, type);
    case CActionTaskDashboardBank::kKindFader:
    case CActionTaskDashboardBank::kKindButton:
        return std::make_unique<CActionTaskDashboardBank>(this, type, kind);
    case CActionTaskDashboardMaster::kKind:
        return std::make_unique<CActionTaskDashboardMaster>(this, type);
    case CActionTaskDashboardTempo::kKind:
        return std::make_unique<CActionTaskDashboardTempo>(this, type);
    case CActionTaskDashboardSelection::kKind:
        return std::make_unique<CActionTaskDashboardSelection>(this, type);
    case CActionTaskDashboardProgrammer::kKind:
        return std::make_unique<CActionTaskDashboardProgrammer>(this, type);
    case CActionTaskDashboardCommand::kKind:
        return std::make_unique<CActionTaskDashboardCommand>(this, type);
    case CActionTaskDashboardMenu::kKind:
        return std::make_unique<CActionTaskDashboardMenu>(this, type);
    case CActionTaskDashboardGroupGrid::kKind:
        return std::make_unique<CActionTaskDashboardGroupGrid>(this, type);
    case CActionTaskDashboardFixtureGrid::kKind:
        return std::make_unique<CActionTaskDashboardFixtureGrid>(this, type);
    case CActionTaskDashboardPaletteGrid::kKind:
        return std::make_unique<CActionTaskDashboardPaletteGrid>(this, type);
    case CActionTaskPlayback::kFaderKind:
    case CActionTaskPlayback::kButtonKind:
        return std::make_unique<CActionTaskPlayback>(this, type, kind);
    case CActionTaskPalette::kKind:
        return std::make_unique<CActionTaskPalette>(this, type);
    case CActionTaskPattern::kKind:
        return std::make_unique<CActionTaskPattern>(this, type);
    case CActionTaskSpecial::kKind:
        return std::make_unique<CActionTaskSpecial>(this, type);
    default:
        // The classes of the other kinds are not part of the program yet.
        return nullptr;
    }
}

// One counter for all actions. It moves when tasks are added or removed, or when an action gets
// its queue, so code that remembers an earlier value can tell that the answers of NeedsTick may
// have changed. Relaxed order is enough for the count itself, but it does not publish the task
// lists to another thread.
std::atomic<std::uint64_t> CAction::s_taskSetGeneration{0};

// Puts the new task before the one at the given position, or at the end when the position is
// outside the list. With three tasks, positions 0 to 2 insert, while 3 and -1 append. Returns null
// when the action is full or the kind has no class, and the action is then unchanged. The action
// owns the returned task.
CActionTask* CAction::AddTask(std::int32_t kind, std::int32_t position, bool silent)
{
    if (m_tasks.size() >= kMaxTasks)
        return nullptr;
    std::unique_ptr<CActionTask> made = CreateTask(kind);
    if (!made)
        return nullptr;
    CActionTask* task = made.get();
    if (position >= 0 && static_cast<std::size_t>(position) < m_tasks.size())
        m_tasks.insert(m_tasks.begin() + position, std::move(made));
    else
        m_tasks.push_back(std::move(made));
    s_taskSetGeneration.fetch_add(1, std::memory_order_relaxed);
    // Silent leaves out the notification and the modified mark, and the caller has to make up for
    // them, as ReadXml does once for a whole list.
    if (!silent) {
        NotifyAction(NOTIFY_LIST);
        Touched();
    }
    // Selecting does not depend on silent. The reading flag holds it back, so that loading a long
    // list does not select each task in turn.
    if (m_links && m_links->select && !m_readingTasks)
        m_links->select(task);
    return task;
}

// A pointer that is not in the list is ignored. After a successful call the caller's pointer is
// dangling, because the task has been destroyed.
void CAction::RemoveTask(CActionTask* task)
{
    auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [task](const auto& held) { return held.get() == task; });
    if (found == m_tasks.end())
        return;
    // The task is moved out and its place erased first, so the list is whole again by the time the
    // task's destructor runs.
    std::unique_ptr<CActionTask> taken = std::move(*found);
    m_tasks.erase(found);
    taken.reset();
    s_taskSetGeneration.fetch_add(1, std::memory_order_relaxed);
    Touched();
    NotifyAction(NOTIFY_LIST);
}

void CAction::ClearTasks()
{
    // An action that holds nothing but kept elements still has something to clear, so both lists
    // must be empty to return without a report.
    if (m_tasks.empty() && m_unbuilt.empty())
        return;
    // The elements kept for kinds without a class have to go as well, or the next WriteXml would
    // write them back into a cleared action.
    m_unbuilt.clear();
    while (!m_tasks.empty()) {
        std::unique_ptr<CActionTask> taken = std::move(m_tasks.back());
        m_tasks.pop_back();
        taken.reset();
    }
    s_taskSetGeneration.fetch_add(1, std::memory_order_relaxed);
    NotifyAction(NOTIFY_LIST);
    Touched();
}

// Swaps the task with its neighbour; 1 moves it towards the end and -1 towards the start. Nothing
// wraps round: moving the task at 0 by -1 gives position -1 and is ignored. Only the owning
// pointers change places, so pointers to the tasks stay valid, and the generation stays put
// because the set of tasks is the same.
void CAction::MoveTask(CActionTask* task, std::int32_t direction)
{
    const std::int32_t index = GetTaskIndex(task);
    if (index < 0)
        return;
    const std::int32_t other = index + direction;
    if ((direction != 1 && direction != -1) || other < 0 || other >= static_cast<std::int32_t>(m_tasks.size()))
        return;
    std::swap(m_tasks[static_cast<std::size_t>(index)], m_tasks[static_cast<std::size_t>(other)]);
    Touched();
    NotifyAction(NOTIFY_LIST);
}

CActionTask* CAction::GetTask(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_tasks.size())
        return nullptr;
    return m_tasks[static_cast<std::size_t>(position)].get();
}

std::int32_t CAction::GetTaskIndex(const CActionTask* task) const
{
    // Compares addresses without reading the task, so null or a pointer from another action simply
    // gives -1.
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        if (m_tasks[i].get() == task)
            return static_cast<std::int32_t>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Setters

void CAction::SetLabel(const std::string& label)
{
    // An equal label stops here, so setting the same text again neither reports nor marks the
    // action as modified.
    if (label == m_label)
        return;
    m_label = label;
    // The change goes out as a GetLabel command that carries the new text, so a listener needs no
    // further request to learn it.
    Emit(ECommand::GetLabel, CArgument::CArgumentOfString(label));
    Touched();
}

void CAction::SetColour(const CColourRgba& colour)
{
    if (colour.GetValue() == m_colour.GetValue())
        return;
    m_colour = colour;
    NotifyAction(NOTIFY_COLOUR1);
    Touched();
}

void CAction::SetConfirm(bool confirm)
{
    if (confirm == m_confirm)
        return;
    m_confirm = confirm;
    Emit(ECommand::ccGetConfirm, CArgument::CArgumentOfBool(confirm));
    Touched();
}

// Learning does not mark the action as modified, as WriteXml does not store it.
void CAction::SetLearn(bool learn)
{
    if (learn == m_learn)
        return;
    m_learn = learn;
    NotifyAction(NOTIFY_LEARN);
}

void CAction::SetActive(bool active)
{
    // Done before the comparison below, so that running an already active action starts its time
    // afresh and wakes its actionlist again. The notification follows only when the state really
    // changes. Tick switches the action off when the time has run out.
    if (active) {
        m_activeTime = kActiveSeconds;
        if (m_actionlist)
            m_actionlist->SetActive(true);
    }
    if (active == m_active)
        return;
    m_active = active;
    NotifyAction(NOTIFY_ACTIVE);
}

void CAction::SetType(std::int32_t type)
{
    if (type == m_type)
        return;
    m_type = type;
    NotifyAction(NOTIFY_TYPE);
    Touched();
    // A fader has to follow every change, so its flank is forced to Change: type 4 is set so,
    // while type 7 keeps the flank it had. Type 13 replaces the label instead.
    if (IsFaderType(type))
        m_trigger.SetFlank(TriggerFlank::Change);
    else if (type == kTypeDummy)
        SetLabel("Dummy");
}

void CAction::SetFlank(std::int32_t flank)
{
    if (flank == m_trigger.GetFlank())
        return;
    m_trigger.SetFlank(flank);
    NotifyAction(NOTIFY_FLANK);
    Touched();
}

void CAction::SetTriggerType(std::int32_t type)
{
    if (type == m_trigger.GetType())
        return;
    m_trigger.SetType(type);
    NotifyAction(NOTIFY_TRIGGER_TYPE);
    NotifyAction(NOTIFY_VALUE);
    Touched();
}

void CAction::SetTriggerValue(const CArgument& value)
{
    if (CArgument::Equals(value, m_trigger.GetValue()))
        return;
    m_trigger.SetValue(value);
    NotifyAction(NOTIFY_VALUE);
    Touched();
}

void CAction::SetTrigger(const CActionTrigger& trigger, bool silent)
{
    // The specifier is compared on its own in addition to Differs, so a trigger that differs just
    // in its specifier is still taken over.
    if (!m_trigger.Differs(trigger) &&
        CArgument::Equals(m_trigger.GetSpecifier(), trigger.GetSpecifier()))
        return;
    m_trigger = trigger;
    // A silent change is taken over without notifications and without the modified mark; a caller
    // that wants either must see to it.
    if (silent)
        return;
    NotifyAction(NOTIFY_TRIGGER_TYPE);
    NotifyAction(NOTIFY_VALUE);
    NotifyAction(NOTIFY_FLANK);
    Touched();
}

// ---------------------------------------------------------------------------
// Running

void CAction::OnEvent(const CActionTrigger& event, const CArgument& value, std::int32_t depth)
{
    // Time code events go on matching for as long as the time fits the trigger, so the latch lets
    // a run of matches execute once. If three events in a row match, the first executes and the
    // next two are held back; the first one that does not match clears the latch for the next run.
    // Other events have no latch and execute at each match.
    if (event.GetType() == TriggerType::Timecode) {
        if (!CActionTrigger::MatchesTimecode(event, m_trigger)) {
            m_timecodeLatch = false;
            return;
        }
        if (m_timecodeLatch)
            return;
        m_timecodeLatch = true;
        Execute(value, depth);
        return;
    }
    if (m_trigger.Matches(event))
        Execute(value, depth);
}

void CAction::LogExecution() const
{
    // Positions are logged counting from 1, so the action at index 0 appears as #1. An action with
    // neither a list nor a cue logs nothing.
    if (m_actionlist)
        LogMessage(kLogSource,
                   "Executing Action \"" + m_label + "\" (#" + std::to_string(GetIndex() + 1) +
                       ") in actionlist \"" + m_actionlist->GetLabel() + "\"",
                   kExecutionLogLevel);
    else if (m_cue)
        LogMessage(kLogSource,
                   "Executing Action from cue \"" + m_cue->GetCueLabel() + "\" (#" +
                       std::to_string(m_cue->GetCueIndex() + 1) + ") in cuelist \"" + m_cue->GetCuelistLabel() + "\"",
                   kExecutionLogLevel);
}

// Runs the tasks in list order without looking at the trigger; matching is the business of
// OnEvent. The action becomes active even when it has no tasks.
void CAction::Execute(const CArgument& value, std::int32_t depth)
{
    // Inputs start at depth 0 and each task runs one deeper, so actions that set each other off
    // come to an end as long as the tasks pass the depth on. Depth kMaxDepth itself still runs;
    // the one after it does not.
    if (depth > kMaxDepth)
        return;
    LogExecution();
    SetActive(true);
    // By position: a task's run may not change the list, but must not
    // crash it when something does.
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        m_tasks[i]->Run(value, depth + 1);
}

// Plays an input event made from the action's own trigger, so type and value fit and the flank
// decides. It is offered first as a change and then as a press or release: a value of 1 gives
// Change and Down, a value of 0 gives Change and Up. Working on copies leaves the flank of the
// real trigger alone.
void CAction::Fire(const CArgument& value)
{
    CActionTrigger change(m_trigger);
    change.SetFlank(TriggerFlank::Change);
    OnEvent(change, value, 0);
    CActionTrigger press(m_trigger);
    press.SetFlank(value.GetFloat() > 0.0f ? TriggerFlank::Down : TriggerFlank::Up);
    OnEvent(press, value, 0);
}

// Leaves an event for the next Tick instead of running it on the caller's thread. It does nothing
// for an action without a mutex, so other sources must call OnEvent.
void CAction::QueueEvent(const CActionTrigger& event, const CArgument& value)
{
    if (!m_mutex)
        return;
    CMutexLock lock(m_mutex.get());
    // When the queue is full the new event is dropped and counted, and the older ones keep their
    // place and order.
    if (m_queue.size() >= kMaxQueued) {
        ++m_dropped;
        return;
    }
    m_queue.push_back(CQueued{event, value});
}

std::uint32_t CAction::GetDroppedCount() const
{
    if (!m_mutex)
        return 0;
    // The count is written under this lock by QueueEvent, so it has to be read under it too.
    CMutexLock lock(m_mutex.get());
    return m_dropped;
}

bool CAction::NeedsTick() const
{
    // An action with a queue needs every tick, because an event can arrive at any time. Others
    // need it while their active time runs down or when one of their tasks has work of its own to
    // do.
    if (m_mutex || m_active || m_activeTime > 0.0f)
        return true;
    return std::any_of(m_tasks.begin(), m_tasks.end(), [](const auto& task) { return task->HasTick(); });
}

void CAction::Tick(double seconds)
{
    if (m_mutex) {
        {
            CMutexLock lock(m_mutex.get());
            // Takes the whole queue in one step and leaves the empty buffer in its place, so the
            // lock is held for the same short time however many events are waiting.
            m_draining.swap(m_queue);
        }
        // Matched and run without the lock, so a press arriving meanwhile never waits.
        for (const CQueued& queued : m_draining)
            OnEvent(queued.event, queued.value, 0);
        // Keeps the reserved room for the next swap. Without it the handled events would return to
        // the queue at that swap and run again.
        m_draining.clear();
    }
    // The tasks tick after the queued events have run, so what an event started in a task gets its
    // first tick straight away.
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        m_tasks[i]->Tick(seconds);
    // Time given by an event of this very tick is already reduced here. With 0.5 seconds left and
    // ticks of 0.25, the action goes inactive on the second tick.
    if (m_activeTime > 0.0f)
        m_activeTime -= static_cast<float>(seconds);
    if (m_activeTime <= 0.0f && m_active)
        SetActive(false);
}

// ---------------------------------------------------------------------------
// Changes and references

bool CAction::IsModified() const
{
    // A task keeps its own mark, so a change inside a task counts even when the action's own flag
    // is clear.
    if (m_modified)
        return true;
    return std::any_of(m_tasks.begin(), m_tasks.end(), [](const auto& task) { return task->IsModified(); });
}

void CAction::SetModified(bool modified)
{
    m_modified = modified;
    // Setting the mark concerns the action alone, while clearing it has to reach the tasks, or
    // IsModified would still find one of theirs.
    if (modified)
        return;
    for (const auto& task : m_tasks)
        task->SetModified(false);
    m_target.SetModified(false);
}

void CAction::CountControllerUse(const CArgument& value, bool used) const
{
    // Values of other kinds are ignored, so a caller can pass a value without checking what it
    // holds.
    if (value.GetKind() != ArgumentKind::IpAddress || !m_links || !m_links->controllerUse)
        return;
    m_links->controllerUse(value.GetIpAddress(), used);
}

// This and the two methods below pass the pointer on to every task, which drops its own
// references. They have to be called for actions that outlive the object, before a task could
// follow a dangling pointer.
void CAction::ForgetActionlist(const CActionlist* actionlist)
{
    for (const auto& task : m_tasks)
        task->ForgetActionlist(actionlist);
}

void CAction::ForgetAction(const CAction* action)
{
    for (const auto& task : m_tasks)
        task->ForgetAction(action);
}

void CAction::ForgetActionsOf(const CActionlist* actionlist)
{
    for (const auto& task : m_tasks)
        task->ForgetActionsOf(actionlist);
}

void CAction::ResolveReferences(const CActionManager& manager)
{
    for (const auto& task : m_tasks)
        task->ResolveReferences(manager);
}

// ---------------------------------------------------------------------------
// XML

void CAction::WriteXml(TiXmlElement& element)
{
    // Colour and confirm are written only when they differ from their defaults, and a cue's action
    // gets no trigger element at all. A touch panel action stores its type name and just the flank
    // of its trigger.
    element.SetAttribute("label", m_label);
    if (m_colour.GetValue() != DefaultColour().GetValue())
        element.SetAttribute("colour", m_colour.ToText());
    if (m_confirm)
        element.SetAttribute("confirm", "true");
    if (m_actionlist) {
        auto* trigger = new TiXmlElement("trigger");
        if (m_actionlist->GetSourceKind() == Source::TouchPanel) {
            element.SetAttribute("type", ActionTouchTypeName(m_type));
            m_trigger.WriteFlankXml(trigger);
        } else {
            m_trigger.WriteXml(trigger);
        }
        // Linking hands the element over to its parent, which deletes it; it must not be deleted
        // here.
        element.LinkEndChild(trigger);
    }
    auto* tasks = new TiXmlElement("tasks");
    std::size_t kept = 0;
    // Puts the kept elements back between the tasks. Each one carries the number of tasks that
    // stood before it when it was read: for task, kept, task the number is 1, so it is passed over
    // at position 0 and written at position 1. This relies on the numbers rising, as ReadXml
    // appends them. Inserting writes a copy, so the elements are still there for the next save.
    auto writeKept = [&](std::size_t before) {
        while (kept < m_unbuilt.size() && m_unbuilt[kept].first <= before)
            tasks->InsertEndChild(*m_unbuilt[kept++].second);
    };
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        writeKept(i);
        auto* task = new TiXmlElement("task");
        m_tasks[i]->WriteXml(*task);
        tasks->LinkEndChild(task);
    }
    // Writes what is left, whatever its number, so elements after the last task are not lost.
    writeKept(SIZE_MAX);
    element.LinkEndChild(tasks);
    // Writing counts as saving: the action and its tasks are unmodified afterwards, so calling
    // this for any other purpose would hide unsaved changes.
    SetModified(false);
}

void STaskReadReport::Log() const
{
    // Each reason for skipping has its own counter with a text for one and a text for several, so
    // a large show gives a summary instead of a message for each element.
    withoutType.Log(kLogSource, 2, "A task without \"type\" was skipped", "tasks without \"type\" were skipped");
    unknownType.Log(kLogSource, 2, "A task of the unknown type \"" + unknownType.GetFirst() + "\" was skipped",
                    "tasks of an unknown type were skipped");
    beyondLimit.Log(kLogSource, 2,
                    "A task beyond " + std::to_string(CAction::kMaxTasks) + " in an action was skipped",
                    "tasks beyond " + std::to_string(CAction::kMaxTasks) + " in an action were skipped");
    otherElements.Log(kLogSource, 2,
                      "An element \"" + otherElements.GetFirst() + "\" an actionlist or action does not know was skipped",
                      "elements actionlists and actions do not know were skipped");
}

// Adds what was skipped to the caller's report when there is one, and leaves the logging to the
// caller; otherwise it logs its own at the end. Missing attributes leave the present values alone,
// and tasks are appended to those the action already has.
void CAction::ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier, STaskReadReport* report)
{
    STaskReadReport own;
    STaskReadReport& skipped = report ? *report : own;
    if (const char* label = element.Attribute("label"))
        SetLabel(label);
    // The type is read before the child elements, so a trigger element is applied after the flank
    // that SetType gives to faders.
    if (m_actionlist && m_actionlist->GetSourceKind() == Source::TouchPanel)
        if (const char* type = element.Attribute("type"))
            SetType(ActionTouchTypeFromName(type));
    if (const char* colour = element.Attribute("colour")) {
        // Parsed into a copy, so a text that is not a colour leaves the old one untouched.
        CColourRgba parsed = m_colour;
        if (parsed.ParseText(colour))
            m_colour = parsed;
    }
    if (const char* confirm = element.Attribute("confirm"))
        m_confirm = CompareNoCase(confirm, "true") == 0;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "trigger") {
            m_trigger.ReadXml(child);
        } else if (name == "tasks") {
            // A show may hold a million tasks: each is read without a report
            // of its own, and the action reports its list and selects the
            // last task once, as the last report of each task would leave it.
            const std::size_t tasksBefore = m_tasks.size();
            CActionTask* last = nullptr;
            m_readingTasks = true;
            for (const TiXmlElement* taskElement = child->FirstChildElement(); taskElement;
                 taskElement = taskElement->NextSiblingElement()) {
                if (taskElement->ValueStr() != "task") {
                    skipped.otherElements.Add(taskElement->ValueStr());
                    continue;
                }
                const char* type = taskElement->Attribute("type");
                if (!type) {
                    skipped.withoutType.Add();
                    continue;
                }
                const std::int32_t kind = ActionTaskKindFromName(type);
                // A null result has three causes, told apart in this order. Once the action is
                // full, a task counts as beyond the limit whatever its kind; next, a known kind
                // without a class is kept with its position; what remains is an unknown name.
                if (CActionTask* task = AddTask(kind, -1, true)) {
                    task->ReadXml(*taskElement, defaultIdentifier);
                    last = task;
                } else if (m_tasks.size() >= kMaxTasks) {
                    skipped.beyondLimit.Add();
                } else if (kind >= 0 && kind < kActionTaskKindCount) {
                    // A kind whose task class the program does not have yet:
                    // kept as it was read, so that saving loses nothing.
                    m_unbuilt.emplace_back(m_tasks.size(), std::make_unique<TiXmlElement>(*taskElement));
                } else {
                    skipped.unknownType.Add(type);
                }
            }
            m_readingTasks = false;
            // Kept elements do not change the number of tasks, so a list holding nothing else
            // neither reports nor marks the action as modified.
            if (m_tasks.size() != tasksBefore) {
                NotifyAction(NOTIFY_LIST);
                Touched();
            }
            if (last && m_links && m_links->select)
                m_links->select(last);
        } else {
            skipped.otherElements.Add(name);
        }
    }
    if (!report)
        own.Log();
}

// ---------------------------------------------------------------------------
// Macros

void CAction::OnMacro(const CMacro& macro)
{
    // Macros for a task go to the task at the second index and are ignored when there is none. For
    // the action itself, reading commands answer the sender through Reply, while changing commands
    // go through the setters and so report and mark as any other change does.
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::ActionTask || type == EObjectType::CueActionTask) {
        if (CActionTask* task = GetTask(macro.GetIndex2()))
            task->OnMacro(macro);
        return;
    }
    if (type != EObjectType::Action && type != EObjectType::CueAction)
        return;
    const CArgument value = macro.GetValue();
    // A negative number wraps round in the cast: -1 is answered as 4294967295.
    auto number = [](std::int32_t n) { return CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(n)); };
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetTaskCount()));
        break;
    case ECommand::Clear:
        ClearTasks();
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::Add:
        // The value names the kind and the second index the position, so an index of -1 appends.
        AddTask(static_cast<std::int32_t>(value.GetUnsigned()), macro.GetIndex2(), false);
        break;
    case ECommand::Remove:
        // Here the value is the position of the task, unlike Move below, which takes the task from
        // the second index and the direction from the value.
        if (CActionTask* task = GetTask(static_cast<std::int32_t>(value.GetUnsigned())))
            RemoveTask(task);
        break;
    case ECommand::GetColour:
        Reply(macro, CArgument::CArgumentOfColourRgba(m_colour));
        break;
    case ECommand::SetColour:
        SetColour(CColourRgba::CColourRgbaOfColourValue(value.GetColourAt(0)));
        break;
    case ECommand::Move:
        // The direction is cut to a whole number: 1.0 moves the task on by one, while 0.5 becomes
        // 0 and is refused by MoveTask. A missing task arrives there as null and is ignored too.
        MoveTask(GetTask(macro.GetIndex2()), static_cast<std::int32_t>(value.GetFloat()));
        break;
    case ECommand::GetValue:
        Reply(macro, m_trigger.GetValue());
        break;
    case ECommand::SetValue:
        SetTriggerValue(value);
        break;
    case ECommand::ccGetType:
        Reply(macro, number(m_type));
        break;
    case ECommand::ccSetType:
        SetType(static_cast<std::int32_t>(value.GetUnsigned()));
        break;
    case ECommand::ccGetLearn:
        Reply(macro, CArgument::CArgumentOfBool(m_learn));
        break;
    case ECommand::ccSetLearn:
        SetLearn(value.GetBool());
        break;
    case ECommand::ccGetActive:
        // The active state can be asked for but not set by a macro handled here; it follows from
        // running the action.
        Reply(macro, CArgument::CArgumentOfBool(m_active));
        break;
    case ECommand::ccFire:
        // Runs at once while the macro is being handled, without passing through the queue.
        Fire(value);
        break;
    case ECommand::ccGetFlank:
        Reply(macro, number(m_trigger.GetFlank()));
        break;
    case ECommand::ccSetFlank:
        SetFlank(static_cast<std::int32_t>(value.GetUnsigned()));
        break;
    case ECommand::ccGetTriggerType:
        Reply(macro, number(m_trigger.GetType()));
        break;
    case ECommand::ccSetTriggerType:
        SetTriggerType(static_cast<std::int32_t>(value.GetUnsigned()));
        break;
    case ECommand::ccGetConfirm:
        Reply(macro, CArgument::CArgumentOfBool(m_confirm));
        break;
    case ECommand::ccSetConfirm:
        SetConfirm(value.GetBool());
        break;
    default:
        break;
    }
}
