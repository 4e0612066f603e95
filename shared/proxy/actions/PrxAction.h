#pragma once
#include "proxy/Subject.h"
#include "utils/actions/BaseAction.h"
#include "utils/actions/BaseActionTrigger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArgument;
class CColourRgba;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxActionClipboard;
class CPrxActionCueOwner;
class CPrxActionTask;
class CPrxActionlist;
class CWatchSet;

// The user interface's mirror of one action: of an actionlist (object type
// Action, owned by the actionlist proxy) or of a cue (CueAction, owned by
// the cue proxy). It keeps a copy of the action's data and trigger that
// follows the engine's reports, owns one task proxy per task, and turns the
// operator's edits into batches that are one undo step each. Nothing is
// changed here before the engine reports it.
//
// User-interface thread only.
class CPrxAction : public CSubject, public CBaseAction
{
public:
    explicit CPrxAction(CPrxActionlist* actionlist);
    explicit CPrxAction(CPrxActionCueOwner* cue);
    // Deletes the task proxies, the last first.
    ~CPrxAction() override;

    // Macros of the action's own object type are handled here, those of its
    // tasks go to the task at index 2.
    void Receive(const CMacro& macro);

    // Position in the actionlist; 0 for a cue's action; -1 with neither.
    std::int32_t GetIndex() const;
    CPrxActionlist* GetActionlist() const { return m_actionlist; }
    CPrxActionCueOwner* GetCue() const { return m_cue; }
    std::uint32_t GetTaskCount() const { return static_cast<std::uint32_t>(m_tasks.size()); }
    std::uint32_t GetCount() const { return GetTaskCount(); }
    CPrxActionTask* GetTask(std::int32_t position) const;
    std::int32_t IndexOfTask(const CPrxActionTask* task) const;

    CBaseActionTrigger GetTrigger() const { return m_trigger; }
    CArgument GetTriggerValue() const;
    std::int32_t GetTriggerType() const { return m_trigger.GetType(); }
    std::int32_t GetTriggerFlank() const { return m_trigger.GetFlank(); }

    // Writes the action's address (object type and indexes 0 and 1) into
    // the macro; with no owner the macro stays as it is.
    void Address(CMacro& macro) const;
    // Through the actionlist proxy, else the cue proxy; nothing with neither.
    void Send(const CMacroBatch& batch);
    // Gathers every batch sent through the action (its own edits and its
    // tasks') until the matching EndStep into one, sent then as one undo
    // step: the macros in the order sent, the undo reversing the batches
    // from the last to the first. Steps nest; the outermost sends.
    void BeginStep() { ++m_stepDepth; }
    // What the action's and its tasks' mirrors ask for on hearing of a
    // change: through the actionlist proxy (CPrxActionManager::SendRequests),
    // else the cue proxy; never part of a step.
    void SendRequests(CMacroBatch&& requests);
    void EndStep();

    void SetLabel(const std::string& label);
    void SetColour(const CColourRgba& colour);
    void SetTriggerType(std::int32_t type);
    void SetFlank(std::int32_t flank);
    void SetTriggerValue(const CArgument& value);
    void SetLearn(bool learn);
    void SetConfirm(bool confirm);
    // Tries the action's trigger with the value; no undo step.
    void Fire(float value);
    // Position -1 appends.
    void AddTask(std::int32_t kind, std::int32_t position);
    // The task copies of the clipboard, at the position (-1 appends).
    void PasteTasks(const CPrxActionClipboard& clipboard, std::int32_t position);
    // The removals and the clearing of a list's action wait until the
    // mirror is current (see CPrxActionManager::WhenCurrent), so that their
    // undo holds the engine's content.
    void RemoveTasks(const std::vector<CPrxActionTask*>& tasks);
    void ClearTasks();
    void MoveTask(CPrxActionTask* task, std::int32_t direction);

    // Appends to the batch's undo list what rebuilds the content of the
    // action at its present address, which must hold an empty action of
    // the same element type.
    void AddRestoreMacros(CMacroBatch& batch) const;

    void ObserveTasks(CObserver* observer, CWatchSet* set);

    // Whether the trigger can come from the actionlist's source: a GPI
    // channel 1 to 8 or byte below 256, an OSC address beginning with "/".
    bool IsTriggerValid() const;

private:
    void Handle(const CMacro& macro);
    void Request(const CMacro& macro, std::uint32_t notification);
    void ResizeTasks(std::uint32_t count);
    template <typename T>
    void Store(T& field, const T& value, std::uint32_t notification);
    // One forward macro at the action's address and its reverse.
    void SendEdit(std::int32_t command, const CArgument& value, const CArgument& present);
    // The task's re-adding at its position followed by its settings.
    void AddTaskRestore(CMacroBatch& batch, const CPrxActionTask& task) const;
    std::int32_t TaskObjectType() const;
    // Runs the edit on the action at this address once the mirror is
    // current, if it still holds as many tasks; at once for a cue's action.
    void WhenCurrent(std::function<void(CPrxAction&)> edit);

    std::vector<std::unique_ptr<CPrxActionTask>> m_tasks;
    CPrxActionlist* m_actionlist = nullptr;
    CPrxActionCueOwner* m_cue = nullptr;
    CBaseActionTrigger m_trigger;
    int m_stepDepth = 0;
    std::vector<CMacroBatch> m_gathered;
};
