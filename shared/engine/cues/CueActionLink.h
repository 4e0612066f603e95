#pragma once
#include <cstdint>
#include <memory>

class CArgument;
class CEngine;
class CEnginePart;
class CMacro;
class TiXmlElement;

// The show-control action a cue owns, as the cue uses it: it counts its
// tasks, runs them when the cue starts, keeps a modified flag, reads and
// fills the cue's "action" element, answers the macros of the cue's action
// (147) and its tasks (148), and binds the actions its tasks name again.
class CCueActionLink
{
public:
    virtual ~CCueActionLink() = default;

    virtual uint32_t GetTaskCount() const = 0;
    // Runs the tasks with the trigger value.
    virtual void Execute(const CArgument& value) = 0;
    virtual bool IsModified() const = 0;
    // False also clears the tasks' flags.
    virtual void SetModified(bool modified) = 0;
    virtual void OnMacro(const CMacro& macro) = 0;
    virtual void ReadXml(const TiXmlElement* element) = 0;
    // Fills the element the cue created.
    virtual void WriteXml(TiXmlElement* element) const = 0;
    virtual void ResolveReferences() = 0;
};

// The action of a new cue, with the cue as its parent part.
std::unique_ptr<CCueActionLink> MakeCueAction(CEnginePart* cue, CEngine* engine);
