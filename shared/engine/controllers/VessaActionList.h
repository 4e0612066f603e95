#pragma once
#include "engine/controllers/VessaAction.h"
#include "engine/controllers/VessaMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVessaShowControl;
class TiXmlElement;

// One action list of a controller's own show control, bound to a source.
// The lists of a panel ("Plinthe", "Tandrel", "Touch Screen" in any case)
// exchange their actions' type and colour too.
class CVessaActionList
{
public:
    explicit CVessaActionList(CVessaShowControl* showControl);
    ~CVessaActionList();
    CVessaActionList(const CVessaActionList&) = delete;
    CVessaActionList& operator=(const CVessaActionList&) = delete;

    static bool IsPanelSource(const std::string& source);
    bool IsPanel() const { return IsPanelSource(source); }

    // Grows or shrinks the actions: the first ones go while there are more.
    void SetActionCount(std::size_t count);
    CVessaAction& AddAction();
    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t position, bool counts, std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;
    std::int32_t GetIndex() const;
    std::int32_t IndexOf(const CVessaAction* action) const;
    // Queues a follow-up request through the section; false once the
    // download asked for as many as it may.
    bool Send(const CVessaMessage& message) const;
    // A count of a reply, held to what the 16-bit index reaches.
    std::uint32_t HoldCount(const CVessaMessage& reply, const char* what) const;

    std::size_t GetActionCount() const { return m_actions.size(); }
    CVessaAction& GetAction(std::size_t position) { return *m_actions[position]; }
    const CVessaAction& GetAction(std::size_t position) const { return *m_actions[position]; }

    std::string source;
    bool enabled = true;

private:
    CVessaShowControl* m_showControl = nullptr;
    std::vector<std::unique_ptr<CVessaAction>> m_actions;
};
