#pragma once
#include "engine/controllers/VessaActionTask.h"
#include "engine/controllers/VessaMessage.h"
#include "utils/colour/ColourRgba.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVessaActionList;
class TiXmlElement;

// One action of a controller's own action list: label, trigger and tasks,
// and for a panel's list its type and colour. Texts are the controller's
// own words, kept and sent back unchanged.
class CVessaAction
{
public:
    explicit CVessaAction(CVessaActionList* list);
    ~CVessaAction();
    CVessaAction(const CVessaAction&) = delete;
    CVessaAction& operator=(const CVessaAction&) = delete;

    // Grows or shrinks the tasks: the first ones go while there are more.
    void SetTaskCount(std::size_t count);
    CVessaActionTask& AddTask();
    void HandleReply(const CVessaMessage& reply);
    void AppendSetMessages(std::uint16_t list, std::uint16_t position, bool panel, bool counts,
                           std::vector<CVessaMessage>& messages) const;
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element, bool panel) const;
    std::int32_t GetIndex() const;
    std::int32_t IndexOf(const CVessaActionTask* task) const;

    std::size_t GetTaskCount() const { return m_tasks.size(); }
    CVessaActionTask& GetTask(std::size_t position) { return *m_tasks[position]; }
    const CVessaActionTask& GetTask(std::size_t position) const { return *m_tasks[position]; }

    std::string label;
    std::string type;
    std::string triggerType;
    std::string triggerValue;
    std::string triggerFlank;
    CColourRgba colour;

private:
    CVessaActionList* m_list = nullptr;
    std::vector<std::unique_ptr<CVessaActionTask>> m_tasks;
};
