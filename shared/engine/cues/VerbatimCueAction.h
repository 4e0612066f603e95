#pragma once
#include "engine/cues/CueActionLink.h"

#include <memory>

class TiXmlElement;

// Keeps a cue's "action" element exactly as it was read and writes it back
// unchanged; it counts the element's tasks and runs none of them. It holds
// the place of the show-control action until that exists.
class CVerbatimCueAction : public CCueActionLink
{
public:
    CVerbatimCueAction();
    ~CVerbatimCueAction() override;

    // The "task" children of the element's "tasks" children.
    uint32_t GetTaskCount() const override { return m_taskCount; }
    void Execute(const CArgument&) override {}
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) override { m_modified = modified; }
    void OnMacro(const CMacro&) override {}
    void ReadXml(const TiXmlElement* element) override;
    void WriteXml(TiXmlElement* element) const override;
    void ResolveReferences() override {}

private:
    std::unique_ptr<TiXmlElement> m_element;
    uint32_t m_taskCount = 0;
    bool m_modified = false;
};
