/*
 * Mirrors one action and turns edits to it into macro batches with their reversal. Reports enter
 * at Receive, which passes task macros on and lets Handle either ask for changed data or store an
 * answer and notify observers. Edits are built from the mirrored values and leave through Send;
 * the stored fields change when the engine's answer arrives. Between BeginStep and EndStep, Send
 * collects batches instead of passing them on. Removing and clearing tasks go through WhenCurrent
 * first, because their undo is read from the mirror.
 */
#include "proxy/actions/PrxAction.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/WatchSetFill.h"
#include "proxy/actions/PrxActionClipboard.h"
#include "proxy/actions/PrxActionCueOwner.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxClipActionTask.h"
#include "utils/colour/ColourRgba.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

constexpr std::int32_t kSourceGpi = 6;
constexpr std::int32_t kSourceOsc = 8;

// Negative numbers travel as their unsigned bit pattern: -1 goes out as 4294967295, and the cast
// in Handle turns it back into -1.
CArgument Unsigned(std::int32_t number)
{
    return CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(number));
}

} // namespace

CPrxAction::CPrxAction(CPrxActionlist* actionlist)
    : m_actionlist(actionlist)
{
}

CPrxAction::CPrxAction(CPrxActionCueOwner* cue)
    : m_cue(cue)
{
}

// Popping explicitly fixes the order, which the vector's own destructor would leave open.
CPrxAction::~CPrxAction()
{
    while (!m_tasks.empty())
        m_tasks.pop_back();
}

std::int32_t CPrxAction::GetIndex() const
{
    if (m_actionlist)
        return m_actionlist->IndexOf(this);
    return m_cue ? 0 : -1;
}

CPrxActionTask* CPrxAction::GetTask(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_tasks.size())
        return nullptr;
    return m_tasks[static_cast<std::size_t>(position)].get();
}

std::int32_t CPrxAction::IndexOfTask(const CPrxActionTask* task) const
{
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        if (task && m_tasks[i].get() == task)
            return static_cast<std::int32_t>(i);
    return -1;
}

CArgument CPrxAction::GetTriggerValue() const
{
    return m_trigger.GetValue();
}

std::int32_t CPrxAction::TaskObjectType() const
{
    return m_cue && !m_actionlist ? EObjectType::CueActionTask : EObjectType::ActionTask;
}

// Positions are looked up at the moment of the call, so an address goes stale once lists, actions
// or cues move. Index 2, command and value are left for the caller to fill.
void CPrxAction::Address(CMacro& macro) const
{
    if (m_actionlist) {
        macro.SetObjectType(EObjectType::Action);
        macro.SetIndex0(m_actionlist->GetIndex());
        macro.SetIndex1(m_actionlist->IndexOf(this));
    } else if (m_cue) {
        macro.SetObjectType(EObjectType::CueAction);
        macro.SetIndex0(m_cue->GetCuelistIndex());
        macro.SetIndex1(m_cue->GetCueIndex());
    }
}

void CPrxAction::Send(const CMacroBatch& batch)
{
    if (batch.GetCount() == 0)
        return;
    // Inside a step the batch is copied and kept. This holds for Fire too, which then goes out
    // when the outermost step ends.
    if (m_stepDepth > 0) {
        m_gathered.push_back(batch);
        return;
    }
    if (m_actionlist)
        m_actionlist->Send(batch);
    else if (m_cue)
        m_cue->Send(batch);
}

// Reads bypass the gathering in Send: held until EndStep, they would delay the mirror's refresh
// and end up among the macros of the undo step.
void CPrxAction::SendRequests(CMacroBatch&& requests)
{
    if (requests.GetCount() == 0)
        return;
    if (m_actionlist)
        m_actionlist->SendRequests(std::move(requests));
    else if (m_cue)
        m_cue->Send(requests);
}

void CPrxAction::EndStep()
{
    // An EndStep without a BeginStep is ignored, so the depth cannot fall below 0. With two nested
    // steps the first EndStep takes the depth from 2 to 1 and returns; the second reaches 0 and
    // sends.
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    std::vector<CMacroBatch> gathered;
    gathered.swap(m_gathered);
    if (gathered.empty())
        return;
    CMacroBatch step;
    for (const CMacroBatch& batch : gathered)
        for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
            step.Add(batch.At(i));
    // SwapLists puts the copy's undo macros where At reads them. A batch with undo a1, a2 followed
    // by one with undo b1 gives b1, a1, a2: the batches are reversed, the order inside each is
    // kept.
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        CMacroBatch undo = *it;
        undo.SwapLists();
        for (std::uint32_t i = 0; i < undo.GetCount(); ++i)
            step.AddUndo(undo.At(i));
    }
    Send(step);
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxAction::Receive(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::ActionTask || type == EObjectType::CueActionTask) {
        // A macro for a task position that is not mirrored is dropped; ResizeTasks has the task
        // proxies refresh once the count is known.
        if (CPrxActionTask* task = GetTask(macro.GetIndex2()))
            task->OnMacro(macro);
        return;
    }
    if (type == EObjectType::Action || type == EObjectType::CueAction)
        Handle(macro);
}

// Pairs a notification with the read that fetches what changed. The answer comes back under the
// same command, and Handle stores it.
void CPrxAction::Request(const CMacro& macro, std::uint32_t notification)
{
    SendRequests(RequestsForNotification(macro, notification,
                                         {
                                             {NOTIFY_LIST, ECommand::GetCount},
                                             {NOTIFY_TYPE, ECommand::ccGetType},
                                             {NOTIFY_ACTIVE, ECommand::ccGetActive},
                                             {NOTIFY_VALUE, ECommand::GetValue},
                                             {NOTIFY_CONFIRM, ECommand::ccGetConfirm},
                                             {NOTIFY_FLANK, ECommand::ccGetFlank},
                                             {NOTIFY_LEARN, ECommand::ccGetLearn},
                                             {NOTIFY_TRIGGER_TYPE, ECommand::ccGetTriggerType},
                                             {NOTIFY_COLOUR1, ECommand::GetColour},
                                             {NOTIFY_LABEL, ECommand::GetLabel},
                                         },
                                         {ECommand::GetLabel, ECommand::GetCount, ECommand::ccGetLearn,
                                          ECommand::ccGetActive, ECommand::ccGetTriggerType, ECommand::ccGetType,
                                          ECommand::GetValue, ECommand::ccGetFlank, ECommand::GetColour,
                                          ECommand::ccGetConfirm}));
}

// An answer that repeats the stored value passes silently. The field is written before Notify, so
// an observer that reads it while being notified finds the new value.
template <typename T>
void CPrxAction::Store(T& field, const T& value, std::uint32_t notification)
{
    if (field == value)
        return;
    field = value;
    Notify(notification);
}

void CPrxAction::Handle(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    const std::int32_t number = static_cast<std::int32_t>(value.GetUnsigned());
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Request(macro, value.GetUnsigned());
        break;
    case ECommand::GetCount:
        ResizeTasks(value.GetUnsigned());
        break;
    case ECommand::GetLabel:
        Store(m_label, value.GetString(), NOTIFY_LABEL);
        break;
    case ECommand::GetColour:
        Store(m_colour, CColourRgba::CColourRgbaOfColourValue(value.GetColourAt(0)), NOTIFY_COLOUR1);
        break;
    case ECommand::GetValue:
        // The trigger keeps its value, flank and type behind setters, so these three cases do
        // Store's compare, set and notify by hand.
        if (CArgument::Differs(value, m_trigger.Value())) {
            m_trigger.SetValue(value);
            Notify(NOTIFY_VALUE);
        }
        break;
    case ECommand::ccGetType:
        Store(m_type, number, NOTIFY_TYPE);
        break;
    case ECommand::ccGetLearn:
        Store(m_learn, value.GetBool(), NOTIFY_LEARN);
        break;
    case ECommand::ccGetActive:
        Store(m_active, value.GetBool(), NOTIFY_ACTIVE);
        break;
    case ECommand::ccGetFlank:
        if (number != m_trigger.GetFlank()) {
            m_trigger.SetFlank(number);
            Notify(NOTIFY_FLANK);
        }
        break;
    case ECommand::ccGetTriggerType:
        if (number != m_trigger.GetType()) {
            m_trigger.SetType(number);
            Notify(NOTIFY_TRIGGER_TYPE);
        }
        break;
    case ECommand::ccGetConfirm:
        Store(m_confirm, value.GetBool(), NOTIFY_CONFIRM);
        break;
    default:
        break;
    }
}

// Surplus proxies go from the front and missing ones are added at the back, so a proxy may stand
// for a different task afterwards: with three tasks and a count of 2, the proxies from positions 1
// and 2 become 0 and 1. Each one is therefore told to refresh, even when the count is unchanged.
void CPrxAction::ResizeTasks(std::uint32_t count)
{
    bool changed = false;
    while (m_tasks.size() > count) {
        // The proxy leaves the vector before it is destroyed, so a look at the task list during
        // its destruction no longer finds it.
        std::unique_ptr<CPrxActionTask> surplus = std::move(m_tasks.front());
        m_tasks.erase(m_tasks.begin());
        surplus.reset();
        changed = true;
    }
    while (m_tasks.size() < count) {
        m_tasks.push_back(std::make_unique<CPrxActionTask>(this, TaskObjectType()));
        changed = true;
    }
    for (std::size_t j = 0; j < m_tasks.size(); ++j) {
        CMacro refresh;
        Address(refresh);
        // Address has set the action's object type, so the task's type must be set after it.
        refresh.SetObjectType(TaskObjectType());
        refresh.SetCommand(ECommand::Notify);
        refresh.SetIndex2(static_cast<std::int32_t>(j));
        m_tasks[j]->OnMacro(refresh);
    }
    if (changed)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Edits

void CPrxAction::SendEdit(std::int32_t command, const CArgument& value, const CArgument& present)
{
    // Compared with the mirror, not with edits still on their way. Two label edits made in one
    // step, to A and then to B, while the mirror holds X both carry X as their reverse, so the
    // undo ends at X.
    if (!CArgument::Differs(value, present))
        return;
    CMacro forward;
    Address(forward);
    forward.SetCommand(command);
    CMacro reverse = forward;
    forward.SetValue(value);
    reverse.SetValue(present);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxAction::SetLabel(const std::string& label)
{
    SendEdit(ECommand::SetLabel, CArgument::CArgumentOfString(label), CArgument::CArgumentOfString(m_label));
}

void CPrxAction::SetColour(const CColourRgba& colour)
{
    if (colour == m_colour)
        return;
    SendEdit(ECommand::SetColour, CArgument::CArgumentOfColourRgba(colour), CArgument::CArgumentOfColourRgba(m_colour));
}

void CPrxAction::SetTriggerType(std::int32_t type)
{
    SendEdit(ECommand::ccSetTriggerType, Unsigned(type), Unsigned(m_trigger.GetType()));
}

void CPrxAction::SetFlank(std::int32_t flank)
{
    SendEdit(ECommand::ccSetFlank, Unsigned(flank), Unsigned(m_trigger.GetFlank()));
}

void CPrxAction::SetTriggerValue(const CArgument& value)
{
    SendEdit(ECommand::SetValue, value, m_trigger.Value());
}

void CPrxAction::SetLearn(bool learn)
{
    SendEdit(ECommand::ccSetLearn, CArgument::CArgumentOfBool(learn), CArgument::CArgumentOfBool(m_learn));
}

void CPrxAction::SetConfirm(bool confirm)
{
    SendEdit(ECommand::ccSetConfirm, CArgument::CArgumentOfBool(confirm), CArgument::CArgumentOfBool(m_confirm));
}

// There is no present value to compare with, so firing twice with the same value sends twice.
void CPrxAction::Fire(float value)
{
    CMacro macro;
    Address(macro);
    macro.SetCommand(ECommand::ccFire);
    macro.SetValue(CArgument::CArgumentOfFloat(value));
    CMacroBatch batch;
    batch.Add(macro);
    Send(batch);
}

void CPrxAction::AddTask(std::int32_t kind, std::int32_t position)
{
    const std::int32_t count = static_cast<std::int32_t>(m_tasks.size());
    // The position where the new task will land, which the undo has to name: with three tasks,
    // position -1 or 7 gives 3 and position 1 gives 1. The forward macro keeps the position as
    // given.
    const std::int32_t lands = position >= 0 && position < count ? position : count;
    CMacro forward;
    Address(forward);
    CMacro reverse = forward;
    forward.SetCommand(ECommand::Add);
    forward.SetIndex2(position);
    forward.SetValue(Unsigned(kind));
    reverse.SetCommand(ECommand::Remove);
    reverse.SetIndex2(lands);
    reverse.SetValue(Unsigned(lands));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxAction::PasteTasks(const CPrxActionClipboard& clipboard, std::int32_t position)
{
    if (!m_actionlist && !m_cue)
        return;
    const std::int32_t count = static_cast<std::int32_t>(m_tasks.size());
    // Where the engine puts the first: a position beyond the end appends.
    const std::int32_t start = position >= 0 && position < count ? position : count;
    CMacro address;
    Address(address);
    CMacroBatch batch;
    std::int32_t pasted = 0;
    for (std::uint32_t item = 0; item < clipboard.GetCount(); ++item) {
        const CPrxActionClipItem entry = clipboard.GetItem(item);
        if (entry.kind != CPrxActionClipboard::kTaskItem || !entry.task)
            continue;
        // The mirror does not grow while the batch is built, so the copies are counted here: with
        // three tasks and position 1, two copies go to 1 and 2. Counting copies rather than
        // clipboard items keeps skipped items from leaving gaps.
        const std::int32_t at = start + pasted;
        CMacro add = address;
        add.SetCommand(ECommand::Add);
        add.SetIndex2(at);
        add.SetValue(Unsigned(entry.task->GetKind()));
        batch.Add(add);
        entry.task->AddSetMacros(batch, TaskObjectType(), address.GetIndex0(), address.GetIndex1(), at);
        CMacro remove = address;
        remove.SetCommand(ECommand::Remove);
        // Each removal names the start: once the first copy is gone, the next has moved down into
        // its place, so copies at 1 and 2 are both undone at 1.
        remove.SetIndex2(start);
        remove.SetValue(Unsigned(start));
        batch.AddUndo(remove);
        ++pasted;
    }
    Send(batch);
}

// The task has to exist before its settings can be applied, so the Add comes first. Callers go
// from the lowest position up, so that a task is inserted after those below it are back.
void CPrxAction::AddTaskRestore(CMacroBatch& batch, const CPrxActionTask& task) const
{
    CMacro add;
    Address(add);
    add.SetCommand(ECommand::Add);
    add.SetIndex2(task.GetIndex());
    add.SetValue(Unsigned(task.GetKind()));
    batch.AddUndo(add);
    task.AddRestoreMacros(batch);
}

void CPrxAction::RemoveTasks(const std::vector<CPrxActionTask*>& tasks)
{
    // Removed from the highest position down, so that each position still
    // names its task; re-added from the lowest up, so that each lands where
    // it was, whatever the order of the given list.
    std::vector<std::int32_t> positions;
    for (const CPrxActionTask* task : tasks) {
        const std::int32_t position = IndexOfTask(task);
        // A task listed twice must count once: a second removal at the same position would hit the
        // task that moved into it.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    std::sort(positions.begin(), positions.end());
    // Positions are captured rather than pointers, as task proxies may be destroyed while the edit
    // waits. The task count checked in WhenCurrent keeps them in range, so GetTask below does not
    // return null. Tasks at 3 and 1 are removed as 3, 1 and re-added as 1, 3.
    WhenCurrent([positions](CPrxAction& action) {
        CMacro address;
        action.Address(address);
        CMacroBatch batch;
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            CMacro remove = address;
            remove.SetCommand(ECommand::Remove);
            remove.SetIndex2(*it);
            remove.SetValue(Unsigned(*it));
            batch.Add(remove);
        }
        for (std::int32_t position : positions)
            action.AddTaskRestore(batch, *action.GetTask(position));
        action.Send(batch);
    });
}

void CPrxAction::ClearTasks()
{
    // The clearing is a single macro, but its undo holds an Add and the settings for each mirrored
    // task. It is sent even when the mirror shows no tasks.
    WhenCurrent([](CPrxAction& action) {
        CMacro clear;
        action.Address(clear);
        clear.SetCommand(ECommand::Clear);
        CMacroBatch batch;
        batch.Add(clear);
        for (const auto& task : action.m_tasks)
            action.AddTaskRestore(batch, *task);
        action.Send(batch);
    });
}

void CPrxAction::WhenCurrent(std::function<void(CPrxAction&)> edit)
{
    CPrxActionManager* manager = m_actionlist ? m_actionlist->GetManager() : nullptr;
    if (!manager) {
        // A cue's action goes through its cue, whose mirror is not the
        // action manager's.
        edit(*this);
        return;
    }
    // Found again by position: the mirrors may have moved while the edit
    // waited.
    const std::int32_t list = m_actionlist->GetIndex();
    const std::int32_t position = GetIndex();
    const std::size_t count = m_tasks.size();
    // The manager keeps this function in its own queue, so the captured manager still exists when
    // it runs. If the list or action is gone or the task count has changed, the edit is dropped
    // and nothing is sent.
    manager->WhenCurrent([manager, list, position, count, edit = std::move(edit)] {
        CPrxActionlist* actionlist = manager->GetActionlist(list);
        CPrxAction* action = actionlist ? actionlist->GetAction(position) : nullptr;
        if (action && action->m_tasks.size() == count)
            edit(*action);
    });
}

void CPrxAction::MoveTask(CPrxActionTask* task, std::int32_t direction)
{
    // A task that is not found gives -1, and -1 moved by 1 would make a valid target of 0, so the
    // position is checked on its own. A move from 2 by -1 has target 1 and is reversed from 1 by
    // 1.
    const std::int32_t position = IndexOfTask(task);
    const std::int32_t target = position + direction;
    if (position < 0 || direction == 0 || target < 0 || target >= static_cast<std::int32_t>(m_tasks.size()))
        return;
    CMacro forward;
    Address(forward);
    forward.SetCommand(ECommand::Move);
    CMacro reverse = forward;
    forward.SetIndex2(position);
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(direction)));
    reverse.SetIndex2(target);
    reverse.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-direction)));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxAction::AddRestoreMacros(CMacroBatch& batch) const
{
    CMacro macro;
    Address(macro);
    auto add = [&](std::int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    add(ECommand::SetColour, CArgument::CArgumentOfColourRgba(m_colour));
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
    add(ECommand::ccSetFlank, Unsigned(m_trigger.GetFlank()));
    add(ECommand::ccSetTriggerType, Unsigned(m_trigger.GetType()));
    add(ECommand::SetValue, m_trigger.Value());
    add(ECommand::ccSetConfirm, CArgument::CArgumentOfBool(m_confirm));
    // The action being rebuilt starts empty, so appending in mirror order gives each task its old
    // position.
    for (const auto& task : m_tasks) {
        CMacro append = macro;
        append.SetCommand(ECommand::Add);
        append.SetIndex2(-1);
        append.SetValue(Unsigned(task->GetKind()));
        batch.AddUndo(append);
        task->AddRestoreMacros(batch);
    }
}

void CPrxAction::ObserveTasks(CObserver* observer, CWatchSet* set)
{
    WatchSetFill::FillOneLevel(
        observer, set, this, [](CPrxAction& action) { return action.GetTaskCount(); },
        [](CPrxAction& action, std::uint32_t i) { return action.GetTask(static_cast<std::int32_t>(i)); });
}

bool CPrxAction::IsTriggerValid() const
{
    if (!m_actionlist)
        return true;
    const CArgument& value = m_trigger.Value();
    // The number is worked out whatever the kind of the value; isNumber keeps a value that is not
    // numeric from passing.
    const bool isNumber = value.GetKind() == ArgumentKind::Unsigned || value.GetKind() == ArgumentKind::Float;
    const double number = value.GetKind() == ArgumentKind::Unsigned ? static_cast<double>(value.GetUnsigned())
                                                                    : static_cast<double>(value.GetFloat());
    switch (m_actionlist->GetSourceKind()) {
    case kSourceGpi:
        // As a binary value 0 and 255 pass and 256 fails; as a channel 1 and 8 pass and 0 and 9
        // fail. Other trigger types are not checked.
        if (m_trigger.GetType() == TriggerType::Binary)
            return isNumber && number >= 0 && number < 256;
        if (m_trigger.GetType() == TriggerType::Channel)
            return isNumber && number >= 1 && number <= 8;
        return true;
    case kSourceOsc: {
        const std::string text = value.GetString();
        return !text.empty() && text[0] == '/';
    }
    default:
        return true;
    }
}
