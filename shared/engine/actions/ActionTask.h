#pragma once
#include "engine/EnginePart.h"
#include "utils/actions/BaseActionTask.h"

#include <cstdint>
#include <span>

class CAction;
class CActionlist;
class CActionManager;
struct CActionLinks;
class TiXmlElement;

// One step of an action: the engine side of a task. It keeps its feature and
// function among those its kind allows, handles its macros, reads and writes
// its "task" element and leaves what it does to the class of its kind (Run).
// Object type ActionTask in an actionlist's action, CueActionTask in a cue's;
// its parent is the action.
class CActionTask : public CEnginePart, public CBaseActionTask
{
public:
    // The first allowed feature and its first allowed function; a class
    // built on it calls ResetArguments at the end of its own constructor.
    CActionTask(CAction* action, std::int32_t objectType, std::int32_t kind);
    // Leaves the task selection, gives up the controller its identifier
    // names, and reports its release.
    ~CActionTask() override;

    void OnMacro(const CMacro& macro) override;
    // Reports under the task's own address: actionlist, action, task.
    void Emit(std::int32_t command, const CArgument& value) override;

    virtual bool IsModified() const { return m_modified; }
    virtual void SetArgument1(const CArgument& value);
    virtual void SetArgument2(const CArgument& value);
    // Moves the controller use from the old identifier to the new one.
    virtual void SetIdentifier(const CArgument& value);
    virtual void Tick(double seconds);
    // Whether Tick does anything: a list whose actions are all at rest
    // ticks only the actions that hold such a task.
    virtual bool HasTick() const { return false; }
    // A timer the task started with the manager (StartTimer) runs on by the
    // period; false once it has run out, which ends the manager's ticking.
    virtual bool TickTimer(double) { return false; }
    // Carries the task out with the event's value; depth is the nesting
    // depth a task that runs another action passes on.
    virtual void Run(const CArgument& value, std::int32_t depth) = 0;
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual void ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier);
    virtual void WriteXml(TiXmlElement& element);
    // Reads argument `index` (0 or 1) of the "task" element into `argument`;
    // false when it does not read, and the argument is then not set.
    virtual bool ReadArgumentXml(int index, const TiXmlElement& element, CArgument& argument);
    // The defaults, and with them the kinds, of both arguments for the
    // present feature and function.
    virtual void DefaultArguments(CArgument& argument1, CArgument& argument2) = 0;

    // A feature or function the kind does not allow is replaced by the
    // first it allows; with none allowed the unknown one.
    void SetFeature(std::int32_t feature);
    void SetFunction(std::int32_t function);
    void ResetArguments();

    std::span<const std::int32_t> GetAllowedFeatures() const;
    std::span<const std::int32_t> GetAllowedFunctions() const;

    // The position in the action; -1 without one.
    std::int32_t GetIndex() const;
    CAction* GetAction() const { return m_action; }

    // References of the two arguments to actionlists and actions.
    void ForgetActionlist(const CActionlist* actionlist);
    void ForgetAction(const CAction* action);
    // References to any action of that list.
    void ForgetActionsOf(const CActionlist* actionlist);
    // Gives up whatever the arguments refer to, keeping its labels as text.
    void ForgetReferences();
    void ResolveReferences(const CActionManager& manager);

protected:
    // The engine parts the task acts on; null without an action.
    const CActionLinks* Links() const;
    void NotifyTask(std::uint32_t number);
    // The truth of a value as the tasks read it: a Bool's state, else the
    // lowest byte of the value's number.
    static bool Truth(const CArgument& value);

private:
    void ChangeIdentifier(const CArgument& value);

    CAction* m_action;
    bool m_modified = false;
};
