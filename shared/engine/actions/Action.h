#pragma once
#include "engine/EnginePart.h"
#include "engine/actions/ActionTarget.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/actions/BaseAction.h"
#include "utils/log/SkippedItems.h"
#include "utils/system/Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CActionCueOwner;
class CActionlist;
class CActionManager;
class CActionTask;
struct CActionLinks;
class TiXmlElement;

// The tasks a show's actions left out while they were read, by kind, and
// the elements of actionlists and actions the desk does not know.
struct STaskReadReport
{
    CSkippedItems withoutType;
    CSkippedItems unknownType;
    CSkippedItems beyondLimit;
    CSkippedItems otherElements;

    std::size_t GetTaskCount() const
    {
        return withoutType.GetCount() + unknownType.GetCount() + beyondLimit.GetCount();
    }
    std::size_t GetCount() const { return GetTaskCount() + otherElements.GetCount(); }
    // One line for each kind that left something out.
    void Log() const;
};

// One line of an actionlist, or the one action of a cue: a trigger that says
// which event starts it and up to 256 tasks run in order when it starts.
// Object type Action in an actionlist (its parent), CueAction in a cue.
//
// Everything runs on the engine thread except QueueEvent, through which the
// touch-panel protocol hands presses over from its network thread.
class CAction : public CEnginePart, public CBaseAction
{
public:
    static constexpr std::size_t kMaxTasks = 256;
    // A chain of actions run by actions ends here.
    static constexpr std::int32_t kMaxDepth = 4;
    // Touch-panel presses waiting for the next tick; more are dropped.
    static constexpr std::size_t kMaxQueued = 64;
    static constexpr float kActiveSeconds = 0.5f;

    // An action of the actionlist, with the default trigger of its source kind.
    CAction(CActionlist* actionlist, const CActionLinks* links);
    // The action of a cue (the cue is its parent part), with the default trigger.
    CAction(CEnginePart* cue, const CActionCueOwner* owner, const CActionLinks* links);
    ~CAction() override;

    void OnMacro(const CMacro& macro) override;
    // Reports under the action's address: actionlist (or cuelist), then
    // action (or cue). Without an owner nothing is reported.
    void Emit(std::int32_t command, const CArgument& value) override;

    // The new task, or null with 256 tasks or a kind no task class serves.
    CActionTask* AddTask(std::int32_t kind, std::int32_t position, bool silent);
    void RemoveTask(CActionTask* task);
    // Also drops the "task" elements kept as read.
    void ClearTasks();
    void MoveTask(CActionTask* task, std::int32_t direction);
    CActionTask* GetTask(std::int32_t position) const;
    std::uint32_t GetTaskCount() const { return static_cast<std::uint32_t>(m_tasks.size()); }
    // Tasks, or "task" elements kept as read, that a save writes.
    bool HasTasksToWrite() const { return !m_tasks.empty() || !m_unbuilt.empty(); }
    std::int32_t GetTaskIndex(const CActionTask* task) const;
    // The task class of a kind, built for this action; null for other kinds.
    std::unique_ptr<CActionTask> CreateTask(std::int32_t kind);

    void SetLabel(const std::string& label);
    void SetColour(const CColourRgba& colour);
    void SetType(std::int32_t type);
    void SetLearn(bool learn);
    void SetConfirm(bool confirm);
    void SetActive(bool active);

    CActionTrigger GetTrigger() const { return m_trigger; }
    const CActionTrigger& Trigger() const { return m_trigger; }
    void SetTrigger(const CActionTrigger& trigger, bool silent);
    void SetFlank(std::int32_t flank);
    void SetTriggerType(std::int32_t type);
    void SetTriggerValue(const CArgument& value);

    // Whether Tick has anything to do beyond what a list at rest can skip:
    // the action is lit, queues touch-panel presses or holds a task that
    // ticks.
    bool NeedsTick() const;
    // Bumped, in the whole program, whenever an action's tasks change or it
    // starts queueing; a list compares it to know its ticking actions.
    static std::uint64_t TaskSetGeneration() { return s_taskSetGeneration.load(std::memory_order_relaxed); }

    // Runs the action when the event fires its trigger.
    void OnEvent(const CActionTrigger& event, const CArgument& value, std::int32_t depth);
    // Any thread: keeps the press for the next tick. Only actions of
    // touch-panel lists queue; at most 64 wait, more are dropped and counted.
    void QueueEvent(const CActionTrigger& event, const CArgument& value);
    std::uint32_t GetDroppedCount() const;
    // Runs every task with the value; nothing above depth 4.
    void Execute(const CArgument& value, std::int32_t depth);
    // The touch-panel presses first, then every task's tick, then the active time.
    void Tick(double seconds);
    // Tries the action's own trigger with the value: flank Change, then Down
    // for a positive value or Up otherwise.
    void Fire(const CArgument& value);

    // Tasks left out are counted in `report` when given, and logged at the
    // end of this read when not.
    void ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier, STaskReadReport* report = nullptr);
    void WriteXml(TiXmlElement& element);

    bool IsModified() const;
    void SetModified(bool modified);

    // Position in the actionlist; 0 for a cue's action; -1 without owner.
    std::int32_t GetIndex() const;
    CActionlist* GetActionlist() const { return m_actionlist; }
    const CActionCueOwner* GetCue() const { return m_cue; }
    const CActionLinks* GetLinks() const { return m_links; }
    // A cue's action reads the links of the manager that lent them
    // (CActionManager::LendLinks) until that manager goes and tells it to
    // forget them; it then has none, and its tasks do nothing when run.
    void BorrowLinks(CActionManager* lender) { m_lender = lender; }
    void ForgetLinks()
    {
        m_links = nullptr;
        m_lender = nullptr;
    }
    // The action manager that holds the action's list; null otherwise.
    CActionManager* GetActionManager() const;
    // The address of the action's reports; false without an owner.
    bool GetAddress(std::int32_t& index0, std::int32_t& index1) const;

    // A task's identifier names a controller (used) or no longer does.
    void CountControllerUse(const CArgument& value, bool used) const;
    void ForgetActionlist(const CActionlist* actionlist);
    void ForgetAction(const CAction* action);
    // References to any action of that list.
    void ForgetActionsOf(const CActionlist* actionlist);
    void ResolveReferences(const CActionManager& manager);
    // While its tasks are read: they report nothing and are not selected
    // one by one; the action reports its list of tasks once they are read.
    bool IsReadingTasks() const { return m_readingTasks; }
    // Its list no longer holds the action, and every reference to it was
    // given up: it has no address, reports nothing more and, going, looks
    // for no reference to itself.
    void LeaveActionlist() { m_leftActionlist = true; }

private:
    struct CQueued
    {
        CActionTrigger event;
        CArgument value;
    };

    void SetDefaultTrigger(std::int32_t sourceKind);
    void NotifyAction(std::uint32_t number);
    void Touched();
    void LogExecution() const;
    std::int32_t TaskObjectType() const;
    void DeleteTask(std::unique_ptr<CActionTask> task);

    CActionlist* m_actionlist = nullptr;
    const CActionCueOwner* m_cue = nullptr;
    const CActionLinks* m_links;
    CActionManager* m_lender = nullptr;
    std::vector<std::unique_ptr<CActionTask>> m_tasks;
    // "task" elements of kinds whose classes the program lacks, kept as read
    // with the number of tasks before them, and written back in place.
    std::vector<std::pair<std::size_t, std::unique_ptr<TiXmlElement>>> m_unbuilt;
    CActionTrigger m_trigger;
    CActionTarget m_target;
    bool m_modified = false;
    bool m_leftActionlist = false;
    bool m_readingTasks = false;
    float m_activeTime = 0.0f;
    bool m_timecodeLatch = false;
    // Touch-panel lists only: the mutex cell and what waits for the tick.
    std::unique_ptr<CMutex> m_mutex;
    std::vector<CQueued> m_queue;
    std::vector<CQueued> m_draining;
    std::uint32_t m_dropped = 0;

    static std::atomic<std::uint64_t> s_taskSetGeneration;
};
