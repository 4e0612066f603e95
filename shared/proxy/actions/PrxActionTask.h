#pragma once
#include "proxy/Subject.h"
#include "utils/actions/BaseActionTask.h"

#include <cstdint>

class CArgument;
class CMacro;
class CMacroBatch;
class CPrxAction;

// The user interface's mirror of one task of an action: a copy of the
// task's data that follows the engine's reports, and the edits of the action
// editor turned into undoable batches addressed to the engine's task. The
// mirror never changes its copy itself; it waits for the engine's answer.
// Object type ActionTask for a task of an actionlist's action, CueActionTask
// for a task of a cue's action. Its action proxy owns it.
//
// User-interface thread only.
class CPrxActionTask : public CSubject, public CBaseActionTask
{
public:
    CPrxActionTask(CPrxAction* owner, std::int32_t objectType);

    // A macro of the engine addressed to this task: a notification asks for
    // what changed, an answer is stored and told to the observers.
    void OnMacro(const CMacro& macro);

    // Position in the owner's task list; -1 without owner.
    std::int32_t GetIndex() const;
    CPrxAction* GetOwner() const { return m_owner; }
    std::int32_t GetObjectType() const { return m_objectType; }
    // Writes the task's address into the macro; false without owner.
    bool Address(CMacro& macro) const;

    // Each sends nothing for the present value; otherwise one undo step.
    void SetIdentifier(const CArgument& value);
    void SetFeature(std::int32_t feature);
    void SetFunction(std::int32_t function);
    void SetArgument1(const CArgument& value);
    void SetArgument2(const CArgument& value);
    // Runs the engine's task once with the level; no undo step.
    void Fire(float level);

    // Appends to the batch's undo list the macros that give the task at its
    // present address its kind and settings again.
    void AddRestoreMacros(CMacroBatch& batch) const;

    // Whether the identifier, or argument 1, names something the task's
    // kind can reach; the action editor marks the setting otherwise.
    bool IsIdentifierValid() const;
    bool IsArgument1Valid() const;

private:
    void Request(const CMacro& macro, std::uint32_t notification);
    void Store(const CMacro& macro);
    void SendEdit(std::int32_t command, const CArgument& value, const CArgument& present);
    void Send(const CMacroBatch& batch);

    CPrxAction* m_owner;
    std::int32_t m_objectType;
};
